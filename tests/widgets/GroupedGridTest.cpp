/*
 * Checks how a grid view turns flat source rows into groups, and what its model then reports as
 * headers, data rows, subtotals and totals. The fixture fills a source model with six rows and
 * hands it to the view; the tests set a group field and read the result through the view's own
 * grid model. View rows and source rows are therefore numbered differently, and the tests check
 * the mapping both ways. Collapsing, sorting and adding source rows are then checked against the
 * same small set of amounts.
 */
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"

#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = ui::GridModel::RowKind;

// Builds a column whose summaries are empty unless given. The caption is read as UTF-8 because the
// tests pass Chinese text, while field names are plain Latin-1.
ui::GridColumn column(const char* field, const char* caption, ui::GridSummary group = {},
                      ui::GridSummary footer = {}) {
    ui::GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.groupSummary = group;
    c.footer = footer;
    return c;
}

const ui::GridSummary SumInFooter{ui::SummaryKind::Sum, ui::SummaryPosition::Footer, "0.00"};
const ui::GridSummary SumInGroupRow{ui::SummaryKind::Sum, ui::SummaryPosition::GroupRow, "0.00"};
// The format holds no number pattern, so this count appears as its text instead of a figure.
const ui::GridSummary Subtotal{ui::SummaryKind::Count, ui::SummaryPosition::Footer, "小计"};

// Rows of customers (one twice in another case, one empty) with amounts.
class GroupedGridTest : public ::testing::Test {
protected:
    // Declared before the view, so that the view is destroyed first, while its source model still
    // exists.
    QStandardItemModel rows{0, 3};
    ui::GridView view;

    GroupedGridTest() {
        rows.setHorizontalHeaderLabels({"billcode", "kh_name", "amt"});
        const std::tuple<const char*, QVariant, double> data[] = {{"N1", "乙公司", 10}, {"N2", "甲公司", 1.5},
                                                                  {"N3", "乙公司", 2},  {"N4", QVariant(), 4},
                                                                  {"N5", "ABC", 3},     {"N6", "abc", 5}};
        // Amounts are stored as doubles under EditRole, so they can be summed and sorted as
        // numbers. N4 gets a null customer, which forms a group of its own.
        for (const auto& [code, customer, amount] : data) {
            auto* amt = new QStandardItem;
            amt->setData(amount, Qt::EditRole);
            auto* name = new QStandardItem;
            name->setData(customer, Qt::EditRole);
            rows.appendRow({new QStandardItem(code), name, amt});
        }
        view.setSourceModel(&rows);
        // SumInFooter is given twice: once for the foot of each group, once for the foot of the
        // whole grid.
        view.setColumnConfig(
            {{column("billcode", "单据编号", Subtotal, {ui::SummaryKind::Count, {}, "合计"}),
              column("kh_name", "客户名称"), column("amt", "金额", SumInFooter, SumInFooter)}});
        view.resize(600, 400);
    }
    ui::GridModel& model() { return *view.gridModel(); }
    QString text(int row, int col) { return model().index(row, col).data().toString(); }
    // Lists the rows as now laid out, so the rows of a collapsed group are missing from it.
    QList<Kind> kinds() {
        QList<Kind> list;
        for (int r = 0; r < model().rowCount(); ++r)
            list << model().rowKind(r);
        return list;
    }
};

TEST_F(GroupedGridTest, rowsFollowTheirGroupsWithGroupRowsSubtotalsAndTheTotalOverAllRows) {
    view.setGroupField("kh_name");
    ASSERT_TRUE(view.isGrouped());
    // Null first, then "ABC"/"abc" as one group, then the other names in their order.
    ASSERT_EQ(model().groupCount(), 4);
    EXPECT_TRUE(model().groupValue(0).isNull());
    EXPECT_EQ(model().groupSize(1), 2);
    // The groups are null (N4), ABC (N5, N6), 乙公司 (N1, N3) and 甲公司 (N2): four headers, six data
    // rows and four footers make 14 rows.
    const QList<Kind> expected = {Kind::GroupHeader, Kind::Data,       Kind::GroupFooter, Kind::GroupHeader,
                                  Kind::Data,        Kind::Data,       Kind::GroupFooter, Kind::GroupHeader,
                                  Kind::Data,        Kind::Data,       Kind::GroupFooter, Kind::GroupHeader,
                                  Kind::Data,        Kind::GroupFooter};
    EXPECT_EQ(kinds(), expected);
    EXPECT_EQ(text(3, 0), "▼ 客户名称 : ABC");
    EXPECT_EQ(text(6, 2), "8.00"); // ABC + abc
    EXPECT_EQ(text(6, 0), "小计"); // a count summary with a text format shows the text
    // 10 + 1.5 + 2 + 4 + 3 + 5 = 25.5, over all groups.
    EXPECT_EQ(model().footerText(2), "25.50");
    EXPECT_EQ(model().footerText(0), "合计");
    // A data row still reaches its source row; group rows reach none.
    EXPECT_EQ(view.sourceRow(1), 3);
    // View row 0 is the header of the null group. Its one data row, view row 1, is N4 at source
    // row 3.
    EXPECT_EQ(view.sourceRow(0), -1);
    EXPECT_EQ(model().viewRow(3), 1);
}

TEST_F(GroupedGridTest, collapsingHidesAGroupsRowsAndExpandingBringsThemBack) {
    view.setGroupField("kh_name");
    view.collapseAllGroups();
    // Only the four headers remain; the group footers are hidden along with the data rows.
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_EQ(text(1, 0), "▶ 客户名称 : ABC");
    // Source row 4 is N5, inside the closed ABC group, so it has no view row.
    EXPECT_EQ(model().viewRow(4), -1);
    view.toggleGroup(1);
    // Opening ABC adds its two data rows and its footer to the four headers: 4 + 2 + 1 = 7.
    EXPECT_EQ(model().rowCount(), 7);
    EXPECT_EQ(model().rowKind(2), Kind::Data);
    // A double click on a group row closes it again.
    view.show();
    // The cell's place is asked for once the view is shown; row 1 is the header of the open ABC
    // group.
    const QRect cell = view.visualRect(model().index(1, 1));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(model().rowCount(), 4);
    view.expandAllGroups();
    EXPECT_EQ(model().rowCount(), 14);
}

TEST_F(GroupedGridTest, groupRowSummariesStandInTheGroupRowAndGroupsCanRunNewestFirst) {
    view.setColumnConfig({{column("billcode", "单据编号"), column("kh_name", "客户名称"),
                           column("amt", "金额", SumInGroupRow)}});
    view.setGroupField("kh_name", Qt::DescendingOrder);
    // Without a group footer there are no footer rows.
    EXPECT_EQ(model().rowCount(), 4 + 6);
    // Descending order runs 甲公司, 乙公司, ABC, null. Row 1 is N2, so the next header stands at row 2
    // with 10 + 2 = 12.
    EXPECT_EQ(text(0, 0), "▼ 客户名称 : 甲公司");
    EXPECT_EQ(text(0, 2), "1.50");
    EXPECT_EQ(text(2, 0), "▼ 客户名称 : 乙公司");
    EXPECT_EQ(text(2, 2), "12.00");
    EXPECT_TRUE(model().groupValue(3).isNull());
}

TEST_F(GroupedGridTest, aFieldThatIsNotShownOrNoneLeavesTheRowsFlat) {
    // The grid has no column for this field, so the request leaves it ungrouped.
    view.setGroupField("companyid");
    EXPECT_FALSE(view.isGrouped());
    EXPECT_EQ(model().rowCount(), 6);
    view.setGroupField("kh_name");
    // An empty field name undoes a grouping that was in force, and the rows are back in source
    // order.
    view.setGroupField({});
    EXPECT_EQ(model().rowCount(), 6);
    EXPECT_EQ(view.sourceRow(5), 5);
}

TEST_F(GroupedGridTest, sortingOrdersTheRowsInsideEachGroupAndNewRowsRegroup) {
    view.setGroupField("kh_name");
    model().sort(2, Qt::DescendingOrder);
    // 乙公司 (the third group): 10 before 2.
    const int group = 2;
    // groupRow gives the view row of the group's header; the data rows follow directly after it.
    const int first = model().groupRow(group) + 1;
    EXPECT_EQ(text(first, 0), "N1");
    EXPECT_EQ(text(first + 1, 0), "N3");
    auto* amt = new QStandardItem;
    amt->setData(7.0, Qt::EditRole);
    rows.appendRow({new QStandardItem("N7"), new QStandardItem("丙公司"), amt});
    // The new customer opens a fifth group at once, with no event loop run in between, and the
    // total grows by 7 from 25.5 to 32.5.
    EXPECT_EQ(model().groupCount(), 5);
    EXPECT_EQ(model().footerText(2), "32.50");
}

} // namespace
