#include "NoteFixture.h"

#include "platform/report/DisplayFormat.h"
#include "platform/report/TextObject.h"
#include "support/DrawnTexts.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

QString money(double v) {
    return formatNumber(v, QStringLiteral("#,##0.00"));
}

// Geometry of note.fr3: rows start at 63 mm on the first page (title, page header, group header) and at
// 35 mm on the others; the page footer begins at 277 mm. With rows of 8 mm that is 26 rows on the first
// page and 30 on every further one.
int rowsOnPage(int page, int rows) {
    const int before = page == 0 ? 0 : 26 + (page - 1) * 30;
    return std::clamp(rows - before, 0, page == 0 ? 26 : 30);
}

struct PagesCase {
    int rows;
    int pages;
};

void PrintTo(const PagesCase& c, std::ostream* os) {
    *os << c.rows << " rows";
}

class NotePages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(NotePages, breakWithPageNumbersAndTotals) {
    NoteData data(GetParam().rows);
    NoteReport note(data);
    note.report.prepare();
    const PreparedReport& out = note.report.prepared();
    ASSERT_EQ(out.pageCount(), GetParam().pages);

    int row = 0;
    for (int p = 0; p < out.pageCount(); ++p) {
        const PreparedPage& page = out.pages[p];
        const int n = rowsOnPage(p, GetParam().rows);
        ASSERT_EQ(itemsNamed(page, QStringLiteral("RowName")).size(), size_t(n)) << "page " << p + 1;
        double pageSum = 0;
        for (int i = 0; i < n; ++i)
            pageSum += data.amount(row + i);
        row += n;
        EXPECT_EQ(contentOf(page, QStringLiteral("PageNo")),
                  QStringLiteral("第%1页 共%2页").arg(p + 1).arg(GetParam().pages));
        EXPECT_EQ(contentOf(page, QStringLiteral("PageTotal")), "本页金额：" + money(pageSum))
            << "page " << p + 1;
        EXPECT_EQ(itemsNamed(page, QStringLiteral("Customer")).size(), 1u) << "page header on every page";
        EXPECT_EQ(itemsNamed(page, QStringLiteral("PageNo")).front()->rect.top(), 279.0);
    }
    EXPECT_EQ(countNamed(out, QStringLiteral("Logo")), 1) << "the title only on the first page";
    const PreparedPage& last = out.pages.back();
    EXPECT_EQ(contentOf(last, QStringLiteral("Total")), "合计：" + money(data.totalAmount()));
    EXPECT_EQ(contentOf(last, QStringLiteral("GroupTotal")), "五金小计：" + money(data.totalAmount()));
    EXPECT_EQ(contentOf(last, QStringLiteral("RowCount")), QStringLiteral("共 %1 行").arg(GetParam().rows));
    EXPECT_EQ(itemsNamed(last, QStringLiteral("RowNo")).back()->content, QString::number(GetParam().rows));
}

INSTANTIATE_TEST_SUITE_P(Layout, NotePages,
                         ::testing::Values(PagesCase{1, 1}, PagesCase{30, 2}, PagesCase{500, 17}));

TEST(Layout, fillsTheHeaderFieldsOnEveryPage) {
    NoteData data(40);
    NoteReport note(data);
    note.report.prepare();
    for (const PreparedPage& page : note.report.prepared().pages) {
        EXPECT_EQ(contentOf(page, QStringLiteral("Customer")), "客户名称：华南五金贸易有限公司");
        EXPECT_EQ(contentOf(page, QStringLiteral("BillDate")), "送货日期：2024年3月1日");
        EXPECT_EQ(contentOf(page, QStringLiteral("BillBarcode")), "SH20240301001");
    }
    EXPECT_EQ(contentOf(note.report.prepared().pages[0], QStringLiteral("Notice")),
              "<p><b>备注：</b><i>货到付款</i></p>");
}

TEST(Layout, fillsEachRowWithItsFormatsAndCheckBox) {
    NoteData data(10);
    NoteReport note(data);
    note.report.prepare();
    const PreparedPage& page = note.report.prepared().pages[0];
    const auto names = itemsNamed(page, QStringLiteral("RowName"));
    const auto prices = itemsNamed(page, QStringLiteral("RowPrice"));
    const auto checks = itemsNamed(page, QStringLiteral("RowBig"));
    ASSERT_EQ(names.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(names[i]->content, QStringLiteral("产品%1").arg(i + 1));
        EXPECT_EQ(prices[i]->content, "2.50");
        EXPECT_EQ(checks[i]->content, (i + 1) % 10 + 1 > 5 ? "1" : "0");
        EXPECT_DOUBLE_EQ(names[i]->rect.top(), 63.0 + 8 * i);
        EXPECT_DOUBLE_EQ(names[i]->rect.left(), 25.0);
    }
}

TEST(Layout, aLongTextStretchesItsRowAndTheCellsBesideIt) {
    NoteData data(2);
    NoteReport note(data);
    data.details.clearRows();
    data.details.addRow({QStringLiteral("特长名称").repeated(12), 1, 2.5, 2.5, QStringLiteral("五金")});
    data.details.addRow({QStringLiteral("短"), 1, 2.5, 2.5, QStringLiteral("五金")});
    note.report.prepare();
    const PreparedPage& page = note.report.prepared().pages[0];
    const auto names = itemsNamed(page, QStringLiteral("RowName"));
    const auto amounts = itemsNamed(page, QStringLiteral("RowAmount"));
    const double tall = names[0]->rect.height();
    EXPECT_GT(tall, 12.0);
    EXPECT_DOUBLE_EQ(amounts[0]->rect.height(), tall);
    EXPECT_DOUBLE_EQ(names[1]->rect.top(), names[0]->rect.top() + tall);
    EXPECT_DOUBLE_EQ(names[1]->rect.height(), 8.0);
}

// A text measured by an earlier preparation is measured again where its cell grows narrower or its font
// larger.
TEST(Layout, aTextMeasuredBeforeIsMeasuredAgainInANarrowerCellOrALargerFont) {
    NoteData data(1);
    NoteReport note(data);
    data.details.clearRows();
    data.details.addRow({QStringLiteral("特长名称").repeated(6), 1, 2.5, 2.5, QStringLiteral("五金")});
    auto* name = note.report.find<TextObject>(QStringLiteral("RowName"));
    const auto rowHeight = [&] {
        note.report.prepare();
        return itemsNamed(note.report.prepared().pages[0], QStringLiteral("RowName"))[0]->rect.height();
    };
    const double first = rowHeight();
    const double width = name->rect.width();
    name->rect.setWidth(width / 2);
    const double narrower = rowHeight();
    EXPECT_GT(narrower, first);
    name->rect.setWidth(width);
    name->font.size *= 2;
    EXPECT_GT(rowHeight(), first);
    name->font.size /= 2;
    EXPECT_DOUBLE_EQ(rowHeight(), first);
}

TEST(Layout, eachAggregateGivesItsOwnValueOverTheRows) {
    NoteData data(0);
    for (const double amount : {7.5, 2.5, 30.0, 12.0})
        data.details.addRow({QStringLiteral("货"), 1, amount, amount, QStringLiteral("五金")});
    NoteReport note(data);
    note.report.find<TextObject>(QStringLiteral("Total"))->text = QStringLiteral(
        "[SUM(<frxDBDataset2.\"金额\">,MasterData1)] [COUNT(MasterData1)] "
        "[AVG(<frxDBDataset2.\"金额\">,MasterData1)] [MIN(<frxDBDataset2.\"金额\">,MasterData1)] "
        "[MAX(<frxDBDataset2.\"金额\">,MasterData1)]");
    note.report.prepare();
    EXPECT_EQ(contentOf(note.report.prepared().pages.back(), QStringLiteral("Total")),
              "52.00 4.00 13.00 2.50 30.00");
}

TEST(Layout, groupsRestartTheirLineNumbersAndTotals) {
    NoteData data(6, {QStringLiteral("五金"), QStringLiteral("电料")});
    NoteReport note(data);
    note.report.prepare();
    const PreparedPage& page = note.report.prepared().pages[0];
    const auto titles = itemsNamed(page, QStringLiteral("GroupTitle"));
    const auto totals = itemsNamed(page, QStringLiteral("GroupTotal"));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1]->content, "类别：电料");
    EXPECT_EQ(totals[0]->content, "五金小计：" + money(data.amount(0) + data.amount(1) + data.amount(2)));
    EXPECT_EQ(totals[1]->content, "电料小计：" + money(data.amount(3) + data.amount(4) + data.amount(5)));
    QStringList lines;
    for (const PreparedItem* i : itemsNamed(page, QStringLiteral("RowNo")))
        lines << i->content;
    EXPECT_EQ(lines, QStringList({"1", "2", "3", "1", "2", "3"}));
    EXPECT_EQ(contentOf(page, QStringLiteral("Total")), "合计：" + money(data.totalAmount()));
}

// 40 rows in two groups of 20: the second group would start low on the first page.
TEST(Layout, aGroupKeptTogetherMovesToTheNextPage) {
    for (const bool keep : {false, true}) {
        NoteData data(40, {QStringLiteral("五金"), QStringLiteral("电料")});
        NoteReport note(data);
        note.report.reportTemplate().pages[0].bands[2].keepTogether = keep;
        note.report.prepare();
        const PreparedReport& out = note.report.prepared();
        const auto firstPageTitles = itemsNamed(out.pages[0], QStringLiteral("GroupTitle"));
        EXPECT_EQ(firstPageTitles.size(), keep ? 1u : 2u);
        const auto secondPageTitles = itemsNamed(out.pages[1], QStringLiteral("GroupTitle"));
        ASSERT_EQ(secondPageTitles.size(), keep ? 1u : 0u);
        if (keep) {
            EXPECT_DOUBLE_EQ(secondPageTitles[0]->rect.top(), 35.0);
            EXPECT_EQ(contentOf(out.pages[0], QStringLiteral("PageTotal")), "本页金额：" + money([&] {
                                                                                double s = 0;
                                                                                for (int i = 0; i < 20; ++i)
                                                                                    s += data.amount(i);
                                                                                return s;
                                                                            }()));
        }
        EXPECT_EQ(countNamed(out, QStringLiteral("RowName")), 40);
    }
}

TEST(Layout, aBandThatStartsANewPageLeavesAnEmptyPageAlone) {
    NoteData data(4, {QStringLiteral("五金"), QStringLiteral("电料")});
    NoteReport note(data);
    note.report.reportTemplate().pages[0].bands[2].startNewPage = true;
    note.report.prepare();
    const PreparedReport& out = note.report.prepared();
    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_EQ(contentOf(out.pages[0], QStringLiteral("GroupTitle")), "类别：五金");
    EXPECT_EQ(contentOf(out.pages[1], QStringLiteral("GroupTitle")), "类别：电料");
}

TEST(Layout, aDataSetWithColumnsAndNoRowsGivesOnePageWithoutRows) {
    NoteData data(0);
    NoteReport note(data);
    note.report.prepare();
    const PreparedReport& out = note.report.prepared();
    ASSERT_EQ(out.pageCount(), 1);
    EXPECT_EQ(countNamed(out, QStringLiteral("RowName")), 0);
    EXPECT_EQ(countNamed(out, QStringLiteral("GroupTitle")), 0);
    EXPECT_EQ(contentOf(out.pages[0], QStringLiteral("Total")), "合计：0.00");
    EXPECT_EQ(contentOf(out.pages[0], QStringLiteral("PageNo")), "第1页 共1页");
}

TEST(Layout, anAppendedPreparationFollowsTheEarlierPagesAndCountsItsOwn) {
    NoteData data(30);
    NoteReport note(data);
    note.report.prepare();
    note.report.prepare(false);
    const PreparedReport& out = note.report.prepared();
    ASSERT_EQ(out.pageCount(), 4);
    EXPECT_EQ(contentOf(out.pages[2], QStringLiteral("PageNo")), "第1页 共2页");
    EXPECT_EQ(countNamed(out, QStringLiteral("Logo")), 2);
    note.report.prepare();
    EXPECT_EQ(note.report.prepared().pageCount(), 2);
}

TEST(Layout, theTitleIsFoundByNameAndShownWithItsNewText) {
    NoteData data(1);
    NoteReport note(data);
    EXPECT_EQ(countNamed((note.report.prepare(), note.report.prepared()), QStringLiteral("Title")), 0);
    auto* title = note.report.find<TextObject>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    title->visible = true;
    title->text = QStringLiteral("华南五金送货单");
    note.report.prepare();
    EXPECT_EQ(contentOf(note.report.prepared().pages[0], QStringLiteral("Title")), "华南五金送货单");
    EXPECT_FALSE(note.report.find<TextObject>(QStringLiteral("Logo"))) << "a picture is no text object";
}

TEST(Layout, preparedPagesKeepTheObjectsAsTheyWere) {
    NoteData data(1);
    NoteReport note(data);
    note.report.prepare();
    note.report.find<TextObject>(QStringLiteral("Customer"))->font.size = 30;
    EXPECT_EQ(
        static_cast<const TextObject&>(*itemsNamed(note.report.prepared().pages[0], "Customer")[0]->object)
            .font.size,
        10.0);
}

TEST(Layout, anEmptyTemplatePreparesNoPages) {
    Report r;
    r.prepare();
    EXPECT_TRUE(r.prepared().isEmpty());
}

TEST(Layout, aMasterBandWithoutDataSetPrintsOnceAndAMissingDataSetNever) {
    Report r;
    ReportPage& page = r.reportTemplate().addPage();
    auto* once = page.addBand(BandType::MasterData, QStringLiteral("Once"), 10).add<TextObject>();
    once->name = QStringLiteral("Once");
    once->text = QStringLiteral("[COUNT(Once)]");
    Band& never = page.addBand(BandType::MasterData, QStringLiteral("Never"), 10);
    never.dataSet = QStringLiteral("frxDBDataset9");
    never.add<TextObject>()->name = QStringLiteral("Never");
    r.prepare();
    EXPECT_EQ(contentOf(r.prepared().pages[0], QStringLiteral("Once")), "1");
    EXPECT_EQ(countNamed(r.prepared(), QStringLiteral("Never")), 0);
}

} // namespace

namespace {

// A number in a cell too narrow for it, as the template sets the cell.
struct NarrowCase {
    const char* name;
    double width;      // of the amount's cell, millimetres
    bool wordWrap;     // of the cell
    const char* align; // "right", "center" or "left"
    double amount;
    const char* shown;
};

void PrintTo(const NarrowCase& c, std::ostream* os) {
    *os << c.name;
}

class NarrowNumbers : public ::testing::TestWithParam<NarrowCase> {};

// The engine never draws a number with digits cut: every run drawn lies in the cell, on one line, and the
// number keeps every character.
TEST_P(NarrowNumbers, areDrawnWholeInASmallerFont) {
    const NarrowCase& c = GetParam();
    NoteData data(2);
    NoteReport note(data);
    data.details.clearRows();
    data.details.addRow({QStringLiteral("宽"), 1, 2.5, c.amount, QStringLiteral("五金")});
    data.details.addRow({QStringLiteral("窄"), 1, 2.5, 2.5, QStringLiteral("五金")});
    auto* amount = note.report.find<TextObject>(QStringLiteral("RowAmount"));
    amount->rect.setWidth(c.width);
    amount->wordWrap = c.wordWrap;
    amount->alignment = (amount->alignment & ~Qt::AlignHorizontal_Mask) |
                        (c.align == std::string("right")    ? Qt::AlignRight
                         : c.align == std::string("center") ? Qt::AlignHCenter
                                                            : Qt::AlignLeft);
    note.report.prepare();
    const PreparedPage& page = note.report.prepared().pages[0];
    EXPECT_EQ(kvxtest::cutTexts(page).join(u'\n').toStdString(), "");
    const auto amounts = itemsNamed(page, QStringLiteral("RowAmount"));
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0]->content, QString::fromUtf8(c.shown));
    const auto& wide = static_cast<const TextObject&>(*amounts[0]->object);
    EXPECT_LT(wide.font.size, amount->font.size);
    EXPECT_GT(wide.font.size, amount->font.size / 3);
    // A number that fits keeps the template's font.
    EXPECT_EQ(static_cast<const TextObject&>(*amounts[1]->object).font, amount->font);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, NarrowNumbers,
    ::testing::Values(NarrowCase{"price", 11, true, "right", 12345.68, "12,345.68"},
                      NarrowCase{"total", 13, true, "right", 209215.316, "209,215.32"},
                      NarrowCase{"sevenDigitsWrapped", 15, true, "right", 1234567.89, "1,234,567.89"},
                      NarrowCase{"sevenDigitsOneLine", 15, false, "center", 1234567.89, "1,234,567.89"},
                      NarrowCase{"negative", 12, false, "left", -98765.43, "-98,765.43"}));

} // namespace
