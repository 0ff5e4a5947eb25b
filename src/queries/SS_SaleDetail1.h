#pragma once

#include "platform/ui/GridStyles.h"
#include "queries/StatWindow.h"

class QMenu;

// The window "单据明细统计": every note row of the statistics condition with its note and its customer's
// e-mail, grouped by the statistics type's column with subtotals and totals; statements of account are
// printed from it with a statement style, the grid exported, and the statement sent by e-mail.
class TFrm_SS_SaleDetail1 : public TStatWindow {
    Q_OBJECT
public:
    explicit TFrm_SS_SaleDetail1(QWidget* owner = nullptr);

    QToolButton* SpeedButton1; // 打印
    QToolButton* SpeedButton2; // 导出
    QAction* N2;               // 收拢
    QAction* N3;               // 展开
    QAction* N7;               // 发送邮件
    QMenu* PM_Print = nullptr;
    QString StatEmail; // of the first row of the last load

    void SpeedButton1Click();
    void PrintStatement(int printcfgid);
    void SpeedButton2Click();
    void N7Click();

protected:
    void BuildStatColumns(const db::MemTable& config) override;
    std::function<LoadResult(db::MemTable&)> StatLoader() override;
    void RowsLoaded() override;
};

// The cell colours of the detail statistics: a profit that is not "0" white and bold on green, then the
// amount colours.
void StatDetailCellStyle(const QString& field, const QVariant& value, ui::CellStyle& style);
