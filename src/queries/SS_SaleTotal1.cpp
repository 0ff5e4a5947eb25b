/*
 * Runs the summary statistics window on top of TStatWindow, adding a month split, an export button
 * and cell colours. The constructor gives the base its captions and the full number of statistics
 * types, then attaches the extras to the base's toolbar, menu and grid. CheckBox23 is the single
 * switch of the month split: the columns, the loader and the title each read it for themselves, so
 * they agree as long as it does not change between those calls.
 */
#include "queries/SS_SaleTotal1.h"

#include "core/AppGlobals.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "queries/StatConditionPanel.h"
#include "queries/StatQueries.h"
#include "shell/FlatButton.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridExport.h"
#include "shell/RowMenuCommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QSet>
#include <QToolButton>

namespace {

const QColor TotalProfitBackground(0x00, 0xA6, 0x53);
const QColor ZeroColour(0x80, 0x80, 0x80);
// The column that is hidden without the month split and the field the rows are grouped by with it.
const QString MonthField = QStringLiteral("by_date");

} // namespace

void StatSummaryCellStyle(const QString& field, const QVariant& value, ui::CellStyle& style) {
    // The names are compared after lowering the case, so the entries must be written in lower
    // case.
    static const QSet<QString> totals = {
        "by_totalqty",     "by_totalmarea",  "by_totalweight",   "by_totaltaxamt",   "by_totalamt",
        "by_totalcostamt", "by_totalprofit", "by_m_t_fuserdef1", "by_m_t_fuserdef2", "by_m_t_fuserdef3"};
    const QString name = field.toLower();
    // Zero is decided by the text: exactly "0" counts, while a text such as "0.00" is styled like
    // any other value. Quantity, amount and profit test for it first, so their zeros fall through
    // to the grey branch.
    const bool zero = value.toString() == u"0";
    if (!zero && name == u"by_totalqty") {
        style.foreground = QtyFontColor;
        style.bold = true;
    } else if (!zero && (name == u"by_totalamt" || name == u"by_totalprofit")) {
        style.foreground = Qt::white;
        style.background = name == u"by_totalamt" ? AmountFontColor : TotalProfitBackground;
        style.bold = true;
    } else if (zero && totals.contains(name)) {
        style.foreground = ZeroColour;
    }
}

TFrm_SS_SaleTotal1::TFrm_SS_SaleTotal1(QWidget* owner)
    : TStatWindow(QStringLiteral("单据汇总统计"), QStringLiteral("单据统计汇总0"), StatTypeCount,
                  QStringLiteral("按年月分组小计"), false, owner),
      SpeedButton2(NewFlatButton(this, "SpeedButton2", "导出")) {
    setObjectName(QStringLiteral("Frm_SS_SaleTotal1"));
    TopButtons->insertWidget(0, SpeedButton2);
    cxGDBTV_M->setCellStyler(StatSummaryCellStyle);
    AutoResfreshPop1->addSeparator();
    AutoResfreshPop1->addAction(N5);
    OfferCommandsInRowMenu(AutoResfreshPop1, {SpeedButton2});
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrm_SS_SaleTotal1::SpeedButton2Click);
}

void TFrm_SS_SaleTotal1::BuildStatColumns(const db::MemTable& config) {
    // The rows are closed before the columns change, so that rows loaded for the earlier layout do
    // not stand under the new one.
    FDM_Master1.close();
    const bool byMonth = CheckBox23->isChecked();
    // The label "合计" stands in the first column with the month split, else in the second.
    ui::GridColumnConfig columns = GridColumnsFromConfig(config, byMonth ? 0 : 1);
    for (int c = 0; c < columns.columns.size(); ++c) {
        ui::GridColumn& column = columns.columns[c];
        if (!byMonth) {
            column.groupSummary = {};
            if (column.field.compare(MonthField, Qt::CaseInsensitive) == 0)
                column.visible = false;
        } else if (c == 0 && !column.groupSummary.isSet() && column.footer.format == QStringLiteral("合计")) {
            // The label is added if the first column has no group summary of its own and its
            // footer carries "合计"; a summary from the configuration is kept.
            column.groupSummary = {ui::SummaryKind::Count, ui::SummaryPosition::Footer,
                                   QStringLiteral("小计")};
        }
    }
    cxGDBTV_M->setColumnConfig(columns);
    // The group field comes after the columns because it names one of them. An empty name stands
    // for no grouping, and descending order puts the latest month first.
    cxGDBTV_M->setGroupField(byMonth ? MonthField : QString(), Qt::DescendingOrder);
}

std::function<LoadResult(db::MemTable&)> TFrm_SS_SaleTotal1::StatLoader() {
    // The condition, type and month switch are copied when the loader is made, so running it later
    // touches no widget and is unaffected by changes on the panel in between.
    return [where = StatWhere, type = Panel5->statType(), byMonth = CheckBox23->isChecked()](
               db::MemTable& rows) { return LoadStatSummary(rows, where, type, byMonth); };
}

QString TFrm_SS_SaleTotal1::StatTitle() const {
    QString title = TStatWindow::StatTitle();
    if (CheckBox23->isChecked())
        title += QStringLiteral("【") + CheckBox23->text() + QStringLiteral("】");
    return title;
}

void TFrm_SS_SaleTotal1::SpeedButton2Click() {
    if (!HasRight(QStringLiteral("0101406"))) {
        ShowInfo(RefusalText(QStringLiteral("单据汇总统计"), QStringLiteral("导出")));
        return;
    }
    ExportGridToFile(this, cxGDBTV_M);
}
