#pragma once

#include "core/Worker.h"
#include "platform/db/MemTable.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QPushButton;
class QToolButton;
class TFrm_WaitLoading1;
namespace ui {
class GridView;
}

// The column dialog "表格列配置" of one grid: the operator changes captions, widths, order and visibility
// and saves them as his own rows, or returns to the defaults.
class TFrm_Clt_GridCfg : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_GridCfg(QWidget* owner = nullptr);
    ~TFrm_Clt_GridCfg() override;

    QString GridName;
    QString ConfigSource;
    bool Changed = false;

    ui::GridView* cxGDBTV_M;
    db::MemTable FDM_Master1;
    QWidget* Panel1;
    QToolButton* SpeedButton7;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;

    void SpeedButton7Click();
    void BitBtn1Click();
    void BitBtn3Click();

    // Steps the workers hand to the UI thread.
    void SetWaitVisible(bool show, const QString& text);
    void ApplyLoadedConfig(const QString& source, const std::shared_ptr<db::MemTable>& loaded);
    void ConfigSaved(const QString& result);
    void DefaultsRestored(const QString& result);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartConfigLoad();
    void StartConfigSave();
    void StartRestoreDefaults();
    void PostPendingEdit();

    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};

// The "表格列配置" command of the lists: with right "0101903" shows the dialog for the grid and returns
// whether the configuration changed; without it says so and returns false.
bool ShowGridConfigDialog(const QString& gridName);
