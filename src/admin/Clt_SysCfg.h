#pragma once

#include "core/ui/TypedWorkDialog.h"
#include "platform/db/MemTable.h"

#include <QDate>

class QPushButton;
class QTabWidget;
namespace ui {
class ActivityIndicator;
class GridView;
} // namespace ui

// The system settings "系统设置": the business settings (xt_accountset rows with typeflag 0) and the
// numbering rules (xt_billconfig), each in its own grid, saved together as one request.
class TFrm_Clt_SysCfg : public TypedWorkDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_SysCfg(QWidget* owner = nullptr);
    ~TFrm_Clt_SysCfg() override;

    // 1 after a successful save; the main window then reloads the settings.
    int SavedFlag = 0;
    // The day the examples are made for; today when not set.
    QDate ExampleDate;

    QTabWidget* cxPageControl1;
    ui::GridView* cxGrid1DBTableView1; // 功能设置
    ui::GridView* cxGrid2DBTableView1; // 编号设置
    ui::ActivityIndicator* AID_Tree;
    QPushButton* BitBtn4; // 保存(&S)
    QPushButton* BitBtn1; // 退出(&C)

    db::MemTable FDM_Master1; // settings
    db::MemTable FDM_Master2; // numbering rules

    void BitBtn4Click();
    void SetWaitVisible(bool show, const QString& text);
    void SetNumberingBusy(bool busy);

protected:
    QString DiscardQuestion() const override { return QStringLiteral("当前设置尚未保存，是否确定放弃？"); }
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartAccountSetLoad();
    void StartBillConfigLoad();
    void ApplyAccountSet(const std::shared_ptr<db::MemTable>& rows);
    void ApplyBillConfig(const std::shared_ptr<db::MemTable>& rows);
    void StartSave();
    void SaveDone(const QString& message);
    QDate Today() const;
};

// Loads the settings rows: typeflag 0, "remark asc,cfgkey asc".
void LoadAccountSet(db::MemTable& target);
// Loads the numbering rules, "billconfigid asc".
void LoadBillConfig(db::MemTable& target);
