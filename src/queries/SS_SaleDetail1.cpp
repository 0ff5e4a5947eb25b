/*
 * Provides the window of note detail statistics with grouping, printing, export and mailing. The
 * base window supplies the condition panel, the grid and the menu, while the overrides here build
 * the columns, provide the loader and react to loaded rows. StatWhere links the actions: the
 * loader, the printed statement and the mail dialog all take the same condition. RowsLoaded picks
 * up the mail address that N7Click later offers as recipient.
 */
#include "queries/SS_SaleDetail1.h"

#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/ui/GridView.h"
#include "printing/PrintBill.h"
#include "printing/PrintStyles.h"
#include "queries/Clt_SendActMail.h"
#include "queries/StatConditionPanel.h"
#include "queries/StatQueries.h"
#include "shell/Clt_DM2.h"
#include "shell/FlatButton.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridExport.h"
#include "shell/GridRoutines.h"
#include "shell/RowMenuCommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

namespace {

const QColor ProfitBackground(0x00, 0xA6, 0x53);

} // namespace

void StatDetailCellStyle(const QString& field, const QVariant& value, ui::CellStyle& style) {
    if (field.compare(u"profit", Qt::CaseInsensitive) == 0 && value.toString() != u"0") {
        style.foreground = Qt::white;
        style.background = ProfitBackground;
        style.bold = true;
    }
    // Runs for profit cells too and comes last, so whatever it sets takes precedence over the
    // colours above.
    CustomDrawAmountCell(field, value, style);
}

TFrm_SS_SaleDetail1::TFrm_SS_SaleDetail1(QWidget* owner)
    : TStatWindow(QStringLiteral("单据明细统计"), QStringLiteral("单据统计明细"), DetailStatTypeCount,
                  QStringLiteral("分组小计"), true, owner),
      SpeedButton1(NewFlatButton(this, "SpeedButton1", "打印")),
      SpeedButton2(NewFlatButton(this, "SpeedButton2", "导出")) {
    setObjectName(QStringLiteral("Frm_SS_SaleDetail1"));
    TopButtons->insertWidget(0, SpeedButton1);
    TopButtons->insertWidget(1, SpeedButton2);
    cxGDBTV_M->setCellStyler(StatDetailCellStyle);
    cxGDBTV_M->setRowCheckBoxes(false);
    AutoResfreshPop1->addSeparator();
    N2 = AutoResfreshPop1->addAction(QStringLiteral("收拢"));
    N3 = AutoResfreshPop1->addAction(QStringLiteral("展开"));
    AutoResfreshPop1->addSeparator();
    N7 = AutoResfreshPop1->addAction(QStringLiteral("发送邮件"));
    AutoResfreshPop1->addSeparator();
    // N5 is not created here. Adding it last puts it at the end of the menu, since Qt moves an
    // action that is already there.
    AutoResfreshPop1->addAction(N5);
    connect(N2, &QAction::triggered, cxGDBTV_M, &ui::GridView::collapseAllGroups);
    connect(N3, &QAction::triggered, cxGDBTV_M, &ui::GridView::expandAllGroups);
    connect(N7, &QAction::triggered, this, &TFrm_SS_SaleDetail1::N7Click);
    OfferCommandsInRowMenu(AutoResfreshPop1, {SpeedButton1, SpeedButton2});
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_SS_SaleDetail1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrm_SS_SaleDetail1::SpeedButton2Click);
}

void TFrm_SS_SaleDetail1::BuildStatColumns(const db::MemTable& config) {
    // The rows of the last query are dropped before the columns change, so the new layout starts
    // without them.
    FDM_Master1.close();
    const bool grouped = CheckBox23->isChecked();
    ui::GridColumnConfig columns = GridColumnsFromConfig(config, 0);
    for (int c = 0; c < columns.columns.size(); ++c) {
        ui::GridColumn& column = columns.columns[c];
        // Without grouping, group summaries are cleared. With it, a first column whose footer
        // reads "合计" gets a counting group footer "小计", unless the configuration already gave it a
        // summary.
        if (!grouped) {
            column.groupSummary = {};
        } else if (c == 0 && !column.groupSummary.isSet() && column.footer.format == QStringLiteral("合计")) {
            column.groupSummary = {ui::SummaryKind::Count, ui::SummaryPosition::Footer,
                                   QStringLiteral("小计")};
        }
    }
    cxGDBTV_M->setImageComboItems(QStringLiteral("billstate"), {{2, QStringLiteral("已作废"), {}}});
    cxGDBTV_M->setImageComboItems(QStringLiteral("printqty"), {{0, QStringLiteral("待打印"), {}}});
    cxGDBTV_M->setColumnConfig(columns);
    // The chosen statistics type is an index into StatTypes, whose detailColumn names the field to
    // group by. An empty field name turns grouping off.
    const char* column = StatTypes()[size_t(Panel5->statType())].detailColumn;
    cxGDBTV_M->setGroupField(grouped ? QLatin1String(column) : QString());
}

std::function<LoadResult(db::MemTable&)> TFrm_SS_SaleDetail1::StatLoader() {
    // The condition is copied into the loader, so a later change of StatWhere does not affect a
    // load already under way.
    return [where = StatWhere](db::MemTable& rows) { return LoadStatDetails(rows, where); };
}

// A failed load (the table left closed) keeps the address of the last good one; an empty list has none.
void TFrm_SS_SaleDetail1::RowsLoaded() {
    if (!FDM_Master1.isActive())
        return;
    const int field = FDM_Master1.fieldIndex(QStringLiteral("by_e_mail"));
    // The address of the first row stands for the whole list, even when the rows belong to several
    // customers.
    StatEmail = field < 0 || FDM_Master1.isEmpty() ? QString() : FDM_Master1.value(0, field).toString();
}

void TFrm_SS_SaleDetail1::SpeedButton1Click() {
    if (!HasRight(QStringLiteral("0101307"))) {
        ShowInfo(RefusalText(QStringLiteral("单据明细统计"), QStringLiteral("打印")));
        return;
    }
    // The menu is rebuilt on each click so that it shows the current styles. Deleting the old one
    // first keeps menus from piling up under the window.
    delete PM_Print;
    PM_Print = new QMenu(this);
    db::MemTable styles;
    LoadPrintStyleList(styles, PrintStyleList::StatementPrint);
    const int idField = styles.fieldIndex(QStringLiteral("printcfgid"));
    const int nameField = styles.fieldIndex(QStringLiteral("stylename"));
    for (int r = 0; styles.isActive() && r < styles.rowCount(); ++r) {
        const int id = styles.value(r, idField).toInt();
        QAction* item = PM_Print->addAction(styles.value(r, nameField).toString());
        item->setObjectName(QStringLiteral("DefaultName_%1").arg(id));
        item->setData(id);
        // The id is captured by value, because the loop variable is gone when the item is chosen.
        connect(item, &QAction::triggered, this, [this, id] { PrintStatement(id); });
    }
    PopupBelow(SpeedButton1, PM_Print);
}

// The statement of the last condition, whatever the grid's order, grouping or selection.
void TFrm_SS_SaleDetail1::PrintStatement(int printcfgid) {
    // With no rows loaded, choosing a style does nothing.
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    PrintRequest request;
    request.condition = StatWhere;
    request.printcfgid = printcfgid;
    PrintBill(request, this);
}

void TFrm_SS_SaleDetail1::SpeedButton2Click() {
    if (!HasRight(QStringLiteral("0101306"))) {
        ShowInfo(RefusalText(QStringLiteral("单据明细统计"), QStringLiteral("导出")));
        return;
    }
    ExportGridToFile(this, cxGDBTV_M);
}

void TFrm_SS_SaleDetail1::N7Click() {
    // Mailing hands data out just as the export does, so it needs the same right and shows the
    // same refusal text.
    if (!HasRight(QStringLiteral("0101306"))) {
        ShowInfo(RefusalText(QStringLiteral("单据明细统计"), QStringLiteral("导出")));
        return;
    }
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty()) {
        ShowInfo(QStringLiteral("当前没有对账明细！"));
        return;
    }
    auto* dialog = new TFrm_Clt_SendActMail(this);
    // Both fields must be set before exec, because the dialog copies the address into its
    // recipient box when it first appears.
    dialog->StatementWhere = StatWhere;
    dialog->CustomerEmail = StatEmail;
    dialog->exec();
    // As a child of this window the dialog would otherwise live until the window is destroyed, one
    // more for each click.
    delete dialog;
}
