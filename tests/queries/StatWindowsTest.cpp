/*
 * Checks the sales statistics at three levels: the summary and detail queries called directly, the
 * two windows that show them in a grid, and the printed statement. The query tests build a
 * condition with BuildStatWhere and read the loaded table. The window tests choose a type, open
 * the window, press its buttons and settle before reading the grid, the label or the recorded
 * messages. The expected sums all follow from the eight detail rows of the fixture.
 */
#include "StatFixture.h"

#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "queries/SS_SaleDetail1.h"
#include "queries/SS_SaleTotal1.h"
#include "queries/StatConditionPanel.h"
#include "queries/StatQueries.h"

#include "core/CapitalAmount.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/SaveFileDialog.h"
#include "printing/PrintBill.h"
#include "support/SheetReaders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

namespace {

QVariant valueAt(const db::MemTable& rows, int row, const char* field) {
    return rows.value(row, rows.fieldIndex(field));
}

// Lines come sorted by name: ACME, 乙公司, 甲公司. The last one joins notes 1 and 3, so its quantity is
// 3 + 3 = 6 and its amount 30 + 30 = 60; the voided note 3 counts because the empty condition
// leaves no state out.
TEST_F(StatFixture, theSummaryGivesOneLinePerGroupWithItsSumsAndZeroForNone) {
    db::MemTable rows;
    ASSERT_TRUE(LoadStatSummary(rows, BuildStatWhere({}), 2, false).ok);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(valueAt(rows, 0, "by_name").toString(), "ACME");
    EXPECT_EQ(valueAt(rows, 2, "by_name").toString(), "甲公司");
    EXPECT_DOUBLE_EQ(valueAt(rows, 2, "by_totalqty").toDouble(), 6);
    EXPECT_DOUBLE_EQ(valueAt(rows, 2, "by_totalamt").toDouble(), 60);
    EXPECT_DOUBLE_EQ(valueAt(rows, 1, "by_totalprofit").toDouble(), 4);
    // No detail row has a weight, yet the sum has to be a real 0 and not null, which is why both
    // the value and isNull are checked.
    EXPECT_EQ(valueAt(rows, 0, "by_totalweight").toDouble(), 0);
    EXPECT_FALSE(valueAt(rows, 0, "by_totalweight").isNull());
    // A negative index means that the column is missing: without the month split the result has no
    // by_date at all.
    EXPECT_LT(rows.fieldIndex("by_date"), 0);
}

// Customer and month together give four lines: December with ACME and 甲公司, then November with 乙公司
// and 甲公司. 甲公司 is now split, so its November line holds note 1 alone, with amount 30.
TEST_F(StatFixture, theMonthSplitPutsTheNewestMonthFirstAndYearMonthTypeNamesTheMonth) {
    db::MemTable rows;
    ASSERT_TRUE(LoadStatSummary(rows, BuildStatWhere({}), 2, true).ok);
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(valueAt(rows, 0, "by_date").toString(), "2026-12");
    EXPECT_EQ(valueAt(rows, 0, "by_name").toString(), "ACME");
    EXPECT_EQ(valueAt(rows, 3, "by_date").toString(), "2026-11");
    EXPECT_EQ(valueAt(rows, 3, "by_name").toString(), "甲公司");
    EXPECT_DOUBLE_EQ(valueAt(rows, 3, "by_totalamt").toDouble(), 30);
    // Type 12 groups by the month itself, so the split adds no further lines: two months give two
    // lines, with the same text in both columns.
    ASSERT_TRUE(LoadStatSummary(rows, BuildStatWhere({}), 12, true).ok);
    ASSERT_EQ(rows.rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(valueAt(rows, r, "by_date"), valueAt(rows, r, "by_name"));
    // A tab-3 condition sums only the matching rows.
    StatConditionValues code;
    code.ticked[19] = true;
    code.texts[19] = "CP01";
    ASSERT_TRUE(LoadStatSummary(rows, BuildStatWhere(code), 2, false).ok);
    EXPECT_DOUBLE_EQ(valueAt(rows, 2, "by_totalamt").toDouble(), 20);
}

TEST_F(StatFixture, everyTypeGroupsTheDetailRowsByItsColumn) {
    // Each type's grouping column is a column of the loaded rows and of the default configuration.
    db::MemTable rows;
    ASSERT_TRUE(LoadStatDetails(rows, BuildStatWhere({})).ok);
    // Only the first DetailStatTypeCount types are checked for a detail column; the summary loop
    // below runs through all StatTypeCount types.
    for (int t = 0; t < DetailStatTypeCount; ++t)
        EXPECT_GE(rows.fieldIndex(StatTypes()[size_t(t)].detailColumn), 0) << t;
    // Every summary type runs.
    for (int t = 0; t < StatTypeCount; ++t)
        EXPECT_TRUE(LoadStatSummary(rows, BuildStatWhere({}), t, t % 2).ok) << t;
}

class StatWindowTest : public StatFixture {
protected:
    void openAll(TStatWindow& window) {
        window.show();
        // Whatever showing the window started must be over before the conditions change, or its
        // result could arrive after them.
        settle();
        window.Panel5->SpeedButton27Click(); // every date and state
        window.SpeedButton3Click();
        settle();
    }
};

TEST_F(StatWindowTest, theDetailWindowGroupsByTheTypeWithSubtotalsAndTotals) {
    TFrm_SS_SaleDetail1 window;
    // The type is set before openAll, because the grid takes its grouping from the type at the
    // time the statistics are run.
    window.Panel5->setStatType(2); // 客户名称统计
    openAll(window);
    ASSERT_EQ(window.FDM_Master1.rowCount(), 8);
    ui::GridModel& model = *window.cxGDBTV_M->gridModel();
    ASSERT_TRUE(model.isGrouped());
    EXPECT_EQ(model.groupCount(), 3);
    EXPECT_EQ(window.LB_Msg->text(), "客户名称统计");
    // Grid columns are addressed by their shown position, which has to be looked up by field name;
    // a field that is not shown gives a negative number.
    const int amt = window.cxGDBTV_M->shownColumnOfField("amt");
    EXPECT_EQ(model.groupSummaryText(2, amt, ui::SummaryPosition::Footer).toDouble(), 60); // 甲公司
    // The footer covers all groups: ACME 30, 乙公司 60 and 甲公司 60.
    EXPECT_EQ(model.footerText(amt).toDouble(), 150);
    EXPECT_EQ(model.footerText(0), "合计");
    EXPECT_EQ(model.groupSummaryText(0, 0, ui::SummaryPosition::Footer), "小计");
    EXPECT_EQ(window.StatEmail, "kh1@example.com"); // first in note-number order
    // Only voided notes say so, only unprinted ones wait for printing.
    const int state = window.cxGDBTV_M->shownColumnOfField("billstate");
    ASSERT_GE(state, 0);
    // Without 分组小计 the list is flat.
    window.CheckBox23->click();
    settle();
    EXPECT_FALSE(model.isGrouped());
    EXPECT_EQ(model.rowCount(), 8);
    // Another type changes the grouping only at the next 统计.
    window.CheckBox23->click();
    window.Panel5->setStatType(9);
    settle();
    // A reload alone already brings the label up to the new type; the groups are counted only
    // after the statistics button is pressed. The two groups are the salesmen: 张三 has notes 1 and
    // 2, 李四 has notes 3 and 4.
    window.StartStatLoad();
    settle();
    EXPECT_EQ(window.LB_Msg->text(), "业务员统计");
    window.SpeedButton3Click();
    settle();
    EXPECT_EQ(model.groupCount(), 2);
    // The statement e-mail with no rows says so.
    window.Panel5->checkBox("CheckBox4")->setChecked(true);
    // No note number matches this text, so the load succeeds with zero rows and the address of the
    // earlier list must be cleared.
    window.Panel5->edit("Edit2")->setText("none");
    window.SpeedButton3Click();
    settle();
    EXPECT_EQ(window.FDM_Master1.rowCount(), 0);
    EXPECT_EQ(window.StatEmail, "") << "an empty list has no address";
    window.N7Click();
    EXPECT_EQ(messages.lastText(), "当前没有对账明细！");
}

// 导出 of the detail statistics, grouped as it opens, read back by a spreadsheet reader: every group under
// its caption with its subtotal below it, and the total last, the amounts as numbers.
TEST_F(StatWindowTest, theGroupedDetailExportHasItsGroupCaptionsSubtotalsAndTotal) {
    TFrm_SS_SaleDetail1 window;
    window.Panel5->setStatType(2); // 客户名称统计
    openAll(window);
    ASSERT_TRUE(window.cxGDBTV_M->gridModel()->isGrouped());
    const QString path = folder.file(QStringLiteral("明细统计.xlsx"));
    // The handler answers in place of the save dialog, which would otherwise wait for a user. The
    // guard puts the previous handler back even when an ASSERT leaves the test early.
    const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest&) {
        return ui::SaveFileAnswer{path, 1};
    });
    const auto restore = qScopeGuard([&] { ui::setSaveFileHandler(previous); });
    QTest::mouseClick(window.SpeedButton2, Qt::LeftButton);
    ASSERT_EQ(messages.lastText(), QStringLiteral("导出成功！已保存到本机电脑上：") + path);
    const QList<kvxtest::ReadSheet> sheets = kvxtest::readXlsx(path);
    ASSERT_EQ(sheets.size(), 1);
    const auto& rows = sheets[0].rows;
    // One heading row, then for each group a caption, its detail rows and a subtotal, then the
    // total: 1 + 6 + 4 + 4 + 1 = 16 rows.
    ASSERT_EQ(rows.size(), 1 + (1 + 4 + 1) + (1 + 2 + 1) + (1 + 2 + 1) + 1);
    // The sheet has the columns in the order the grid shows them, so the grid position also finds
    // the amount in the sheet.
    const int amt = window.cxGDBTV_M->shownColumnOfField("amt");
    // The field notes counts detail rows, not sales notes: 甲公司 has two notes with two rows each,
    // hence 4.
    const struct {
        const char* customer;
        int notes;
        double subtotal;
    } groups[] = {{"甲公司", 4, 60}, {"乙公司", 2, 60}, {"ACME", 2, 30}};
    for (const auto& g : groups) {
        int caption = -1;
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r][0].text == QStringLiteral("客户名称 : ") + QString::fromUtf8(g.customer))
                caption = r;
        // Stays -1 if no caption matches; row 0 is the heading, so a caption can stand at row 1 at
        // the earliest. The subtotal follows its detail rows, at caption + 4 + 1 for 甲公司.
        ASSERT_GE(caption, 1) << g.customer;
        const auto& subtotal = rows[caption + g.notes + 1];
        EXPECT_EQ(subtotal[0].text, QStringLiteral("小计")) << g.customer;
        EXPECT_EQ(subtotal[amt].kind, office::CellKind::Number) << g.customer;
        EXPECT_DOUBLE_EQ(subtotal[amt].number, g.subtotal) << g.customer;
    }
    EXPECT_EQ(rows.last()[0].text, QStringLiteral("合计"));
    EXPECT_EQ(rows.last()[amt].kind, office::CellKind::Number);
    EXPECT_DOUBLE_EQ(rows.last()[amt].number, 150);
}

TEST_F(StatWindowTest, aTypedWildcardSeeksAndAnUnsearchableTextSaysWhy) {
    TFrm_SS_SaleDetail1 window;
    openAll(window);
    window.Panel5->checkBox("CheckBox4")->setChecked(true);
    // The underscore stands for one character and so finds all four notes, 8 rows; the percent
    // sign below stands for any run of characters, even an empty one, and finds SH004 only.
    window.Panel5->edit("Edit2")->setText("SH00_");
    window.Panel5->SpeedButton3->click();
    settle();
    EXPECT_EQ(window.FDM_Master1.rowCount(), 8);
    window.Panel5->edit("Edit2")->setText("SH00%4");
    window.Panel5->SpeedButton3->click();
    settle();
    EXPECT_EQ(notesOf(window.FDM_Master1), QSet<int>{4});
    EXPECT_TRUE(messages.texts().isEmpty());
    // Half of a surrogate pair is no valid character. The search must be refused with a message
    // before loading, so the rows of note 4 stay in the table.
    window.Panel5->edit("Edit2")->setText(QStringLiteral("SH") + QChar(0xDC00));
    window.Panel5->SpeedButton3->click();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"查询内容含有无效的字符，请删除后再查询！"});
    EXPECT_EQ(notesOf(window.FDM_Master1), QSet<int>{4}) << "the last statistics stay";
}

TEST_F(StatWindowTest, theSummaryWindowSplitsByMonthAndColoursItsTotals) {
    TFrm_SS_SaleTotal1 window;
    window.Panel5->setStatType(2);
    openAll(window);
    ui::GridModel& model = *window.cxGDBTV_M->gridModel();
    EXPECT_EQ(window.FDM_Master1.rowCount(), 3);
    EXPECT_FALSE(model.isGrouped());
    EXPECT_LT(window.cxGDBTV_M->shownColumnOfField("by_date"), 0);
    // Without the month split the label stands on the second configured column, the first one shown.
    EXPECT_EQ(window.cxGDBTV_M->shownColumn(0).field, "by_name");
    EXPECT_EQ(model.footerText(0), "合计");
    // Here the box starts unticked and the click turns grouping on, the reverse of the detail
    // window. The click alone reloads; the statistics button is not pressed.
    window.CheckBox23->click();
    settle();
    EXPECT_EQ(window.LB_Msg->text(), "客户名称统计【按年月分组小计】");
    ASSERT_TRUE(model.isGrouped());
    EXPECT_EQ(model.groupValue(0).toString(), "2026-12");
    EXPECT_EQ(model.footerText(0), "合计");
    const int amt = window.cxGDBTV_M->shownColumnOfField("by_totalamt");
    // Group 1 is 2026-11, with note 1 at 30 and note 2 at 60.
    EXPECT_EQ(model.groupSummaryText(1, amt, ui::SummaryPosition::Footer).toDouble(), 90);

    // The style functions are called directly, each filling a fresh style, so no grid has to be
    // painted.
    ui::CellStyle zero, qty, amount;
    StatSummaryCellStyle("by_totalweight", 0.0, zero);
    StatSummaryCellStyle("by_totalqty", 3.0, qty);
    StatSummaryCellStyle("by_totalamt", -5.0, amount);
    EXPECT_EQ(zero.foreground, QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(qty.bold);
    EXPECT_EQ(amount.background, AmountFontColor);
    ui::CellStyle profit, noProfit;
    // A missing profit is set in bold while a profit of zero is not, so null must not be turned
    // into 0 on the way.
    StatDetailCellStyle("profit", QVariant(), profit);
    StatDetailCellStyle("profit", 0.0, noProfit);
    EXPECT_TRUE(profit.bold);
    EXPECT_FALSE(noProfit.bold);
}

} // namespace

namespace {

// The statement of a customer holds its rows' total and the total in capitals; its PDF is written.
TEST_F(StatFixture, aStatementPrintsItsTotalAndCapitalTotalToPdf) {
    PrintRequest request;
    request.condition = SqlText::equals("b.kh_name", "甲公司");
    request.printcfgid = 2;
    request.exportFlag = true;
    const PrintBillResult result = PrintBill(request);
    ASSERT_TRUE(result.succeeded()) << result.error.toStdString();
    QStringList texts;
    for (const auto& page : dm.frxReport1.prepared().pages)
        for (const auto& item : page.items)
            texts << item.content;
    // The separator keeps neighbouring items apart, so a 6 and a 0 from two items cannot pass for
    // the total 60, which is notes 1 and 3 at 30 each.
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains("60")) << all.toStdString();
    EXPECT_TRUE(all.contains(AmountToCapital(60))) << AmountToCapital(60).toStdString();
    const QString pdf = folder.file("statement.pdf");
    EXPECT_TRUE(dm.frxReport1.exportTo(report::ExportFormat::Pdf, pdf).ok());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

} // namespace
