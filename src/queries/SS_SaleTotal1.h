#pragma once

#include "platform/ui/GridStyles.h"
#include "queries/StatWindow.h"

// The window "单据汇总统计": one line per value of the statistics type over the note rows of the condition
// with the sums of the ten measures, optionally split by month (newest first) with month groups and their
// subtotals.
class TFrm_SS_SaleTotal1 : public TStatWindow {
    Q_OBJECT
public:
    explicit TFrm_SS_SaleTotal1(QWidget* owner = nullptr);

    QToolButton* SpeedButton2; // 导出

    void SpeedButton2Click();

protected:
    void BuildStatColumns(const db::MemTable& config) override;
    std::function<LoadResult(db::MemTable&)> StatLoader() override;
    QString StatTitle() const override;
};

// The cell colours of the summary: quantities blue and bold, amounts white on orange, profits white on
// green, zero totals grey.
void StatSummaryCellStyle(const QString& field, const QVariant& value, ui::CellStyle& style);
