/*
 * Drives a grid view through its public interface and checks what it shows, edits, scrolls and
 * selects, mostly over a small in-memory goods list. The fixture puts three rows behind three
 * visible columns, while parameterised tests take footer summaries and editor kinds one case at a
 * time. Two sets of coordinates meet here: rows.item takes source rows and columns, but
 * view.model() and footerText take the view's, so qty is source column 2 and view column 1. Many
 * layout and mouse tests show the view and wait until it is exposed before they measure or click.
 * The last tests bind the grid to a memory table and format dates through the model alone.
 */
#include "platform/ui/GridView.h"
#include "platform/db/MemTable.h"
#include "platform/ui/CheckBoxDelegate.h"
#include "platform/ui/ComboDelegate.h"
#include "platform/ui/DateDelegate.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/ImageComboDelegate.h"
#include "platform/ui/ImageDelegate.h"
#include "platform/ui/NumberDelegate.h"
#include "platform/ui/PopupDelegate.h"
#include "platform/ui/ProgressBarDelegate.h"
#include "platform/ui/RowNumberHeader.h"
#include "platform/ui/TextDelegate.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

using namespace ui;

namespace {

// Rows of a goods list; the header texts are the field names, as a memory table's model gives them.
class GoodsRows : public QStandardItemModel {
public:
    GoodsRows() {
        setHorizontalHeaderLabels({"goodsid", "name", "qty", "price", "stopflag"});
        // Many expected values below are worked out from these three rows: the quantities add up
        // to 13, the prices to 14.925, and the prices are in neither ascending nor descending
        // order.
        add(1, QStringLiteral("螺丝"), 10, 2.5, 0);
        add(2, QStringLiteral("螺母"), 3, 12.125, 1);
        add(3, QStringLiteral("垫片"), 0, 0.3, 0);
    }
    void add(int id, const QString& name, double qty, double price, int stop) {
        QList<QStandardItem*> row;
        for (const QVariant& v :
             {QVariant(id), QVariant(name), QVariant(qty), QVariant(price), QVariant(stop)}) {
            auto* item = new QStandardItem;
            // The typed value goes in under EditRole, so numbers stay numbers for sorting and
            // summing; QStandardItem hands back the same value for DisplayRole.
            item->setData(v, Qt::EditRole);
            row.append(item);
        }
        appendRow(row);
    }
    // Sends only the reset signals and leaves the rows as they are, so whatever changes in the
    // view afterwards comes from its handling of a reset.
    void reload() {
        beginResetModel();
        endResetModel();
    }
};

GridColumn column(const QString& field, const QString& caption, int width = 90) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// Gives name, qty and price as view columns 0, 1 and 2. The hidden goodsid stands last, so leaving
// it out shifts no other column.
GridColumnConfig goodsConfig() {
    GridColumnConfig config;
    config.columns = {column("name", QStringLiteral("名称"), 120), column("qty", QStringLiteral("数量")),
                      column("price", QStringLiteral("单价")), column("goodsid", QStringLiteral("编号"))};
    config.columns[1].displayFormat = "#,##0.00";
    config.columns[1].footer = {SummaryKind::Sum, SummaryPosition::Footer, "#,##0.00"};
    config.columns[3].visible = false;
    // This format is plain text with no digit placeholder, so the footer reads as a label and the
    // count of 3 does not appear in it.
    config.columns[0].footer = {SummaryKind::Count, SummaryPosition::Footer, QStringLiteral("合计")};
    return config;
}

// Base for the tests over the goods list. The rows are declared before the view and so are
// destroyed after it, which keeps the source model alive for as long as the view uses it.
class GridViewTest : public ::testing::Test {
protected:
    GoodsRows rows;
    GridView view;
    void SetUp() override {
        // A fixed size keeps the room for rows and columns the same in each test; the scrolling
        // tests add enough rows to overflow these 300 pixels.
        view.resize(500, 300);
        view.setSourceModel(&rows);
        view.setColumnConfig(goodsConfig());
    }
    // Reads the text as displayed, after sorting and formatting, and takes view coordinates:
    // shown(0, 1) is the quantity in the top row, "10.00" before any sort.
    QString shown(int row, int column) const { return view.model()->index(row, column).data().toString(); }
};

TEST_F(GridViewTest, showsTheConfiguredColumnsInOrderWithCaptionsAndWidths) {
    // Four columns are configured, but the hidden one is missing from the model itself, not merely
    // given no width.
    ASSERT_EQ(view.model()->columnCount(), 3);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    EXPECT_EQ(view.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单价"));
    EXPECT_EQ(view.columnWidth(0), 120);
    EXPECT_EQ(view.columnWidth(1), 90);
    EXPECT_EQ(shown(1, 0), QStringLiteral("螺母"));
    // Row numbers count from one, so the row at index 2 is labelled 3.
    EXPECT_EQ(view.model()->headerData(2, Qt::Vertical).toInt(), 3);
}

TEST_F(GridViewTest, writesNumbersByTheirDisplayFormatAndSumsTheFooter) {
    EXPECT_EQ(shown(0, 1), QStringLiteral("10.00"));
    // The price column has no display format, so 12.125 keeps its three decimals instead of being
    // rounded to two.
    EXPECT_EQ(shown(1, 2), QStringLiteral("12.125"));
    EXPECT_EQ(view.gridModel()->footerText(1), QStringLiteral("13.00"));
    EXPECT_EQ(view.gridModel()->footerText(0), QStringLiteral("合计"));
    EXPECT_EQ(view.gridModel()->footerText(2), QString());
    EXPECT_GT(view.footerHeight(), 0);
    // Source column 2 is qty: the last row goes from 0 to 7, and the sum must follow from 13 to 20
    // without a reload.
    rows.item(2, 2)->setData(7.0, Qt::EditRole);
    EXPECT_EQ(view.gridModel()->footerText(1), QStringLiteral("20.00"));
}

TEST_F(GridViewTest, aFooterTooWideForItsColumnShowsThatItIsCutAndWholeInItsToolTip) {
    view.show();
    auto* footer = view.findChild<GridFooter*>();
    ASSERT_TRUE(footer && footer->isVisible());
    EXPECT_FALSE(footer->isCut(1));
    // A double this large can only step by 256, so adding the other quantities, 3 and 0, leaves
    // the sum at exactly 1.308e18.
    rows.item(0, 2)->setData(1.308e18, Qt::EditRole);
    const QString whole = view.gridModel()->footerText(1);
    EXPECT_EQ(whole, QStringLiteral("1,308,000,000,000,000,000.00"));
    EXPECT_TRUE(footer->isCut(1));
    // The footer also spans the row header, so the header's width is added to the column's
    // viewport position; 10 pixels more lands inside the qty cell.
    const QPoint at(view.verticalHeader()->width() + view.columnViewportPosition(1) + 10,
                    footer->height() / 2);
    // The help event is sent directly, which avoids hovering and waiting for the tool tip delay.
    QHelpEvent help(QEvent::ToolTip, at, footer->mapToGlobal(at));
    QApplication::sendEvent(footer, &help);
    EXPECT_EQ(QToolTip::text(), whole);
    // The 20 pixels on top of the text's own width leave room for cell margins; with them the same
    // text no longer counts as cut.
    view.setColumnWidth(1, footer->fontMetrics().horizontalAdvance(whole) + 20);
    EXPECT_FALSE(footer->isCut(1));
}

// One summary kind with the footer text it must give. GoogleTest finds PrintTo by argument lookup
// and prints the name in its messages instead of the raw bytes of the struct.
struct SummaryCase {
    const char* name;
    SummaryKind kind;
    const char* expected;
    friend void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }
};

class FooterSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FooterSummary, summarisesThePriceColumn) {
    GoodsRows rows;
    GridView view;
    view.setSourceModel(&rows);
    GridColumnConfig config;
    config.columns = {column("price", QStringLiteral("单价"))};
    // Three decimals are needed to tell the results apart exactly: the sum is 2.5 + 12.125 + 0.3 =
    // 14.925 and the average 14.925 / 3 = 4.975. The count goes through the same format and reads
    // 3.000.
    config.columns[0].footer = {GetParam().kind, SummaryPosition::Footer, "0.000"};
    view.setColumnConfig(config);
    EXPECT_EQ(view.gridModel()->footerText(0), QString::fromLatin1(GetParam().expected));
}

// The last argument turns the case name into part of the test name, so names must be unique within
// the list and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, FooterSummary,
                         ::testing::Values(SummaryCase{"sum", SummaryKind::Sum, "14.925"},
                                           SummaryCase{"average", SummaryKind::Average, "4.975"},
                                           SummaryCase{"maximum", SummaryKind::Maximum, "12.125"},
                                           SummaryCase{"minimum", SummaryKind::Minimum, "0.300"},
                                           SummaryCase{"count", SummaryKind::Count, "3.000"},
                                           SummaryCase{"none", SummaryKind::None, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridViewBadConfig, showsAnUnknownFieldAsAnEmptyReadOnlyColumnAndAZeroWidthAsTheDefault) {
    GoodsRows rows;
    GridView view;
    view.setSourceModel(&rows);
    view.setEditable(true);
    GridColumnConfig config;
    // Two faults in one configuration: a field the source lacks, with width 0, and a known field
    // with a negative width. Both widths must fall back to the default, and the unknown field must
    // still take up its column.
    config.columns = {column("nosuchfield", QStringLiteral("没有"), 0),
                      column("name", QStringLiteral("名称"), -5)};
    view.setColumnConfig(config);
    ASSERT_EQ(view.model()->columnCount(), 2);
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), QString());
    // The grid as a whole is editable here, so the missing flag comes from the unknown field
    // alone; the name cell beside it can be edited.
    EXPECT_FALSE(view.model()->flags(view.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(view.model()->flags(view.model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(view.columnWidth(0), DefaultColumnWidth);
    EXPECT_EQ(view.columnWidth(1), DefaultColumnWidth);
}

TEST_F(GridViewTest, aReloadClearsTheSortOrder) {
    // View column 2 is the price, so descending order puts 12.125 first, which is source row 1.
    view.sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(shown(0, 0), QStringLiteral("螺母"));
    EXPECT_EQ(view.sourceRow(0), 1);
    rows.setRowCount(0);
    rows.add(5, QStringLiteral("钉子"), 1, 9, 0);
    rows.add(6, QStringLiteral("铆钉"), 1, 1, 0);
    EXPECT_EQ(shown(0, 0), QStringLiteral("钉子"));
    // Ascending order puts the price of 1 on top, the reverse of the source order. That difference
    // is what lets the last check see that the reload brought the source order back.
    view.sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(shown(0, 0), QStringLiteral("铆钉"));
    rows.reload();
    EXPECT_FALSE(view.gridModel()->isSorted());
    // Qt reports section -1 when no column carries the sort arrow, so the header must be cleared
    // along with the model's order.
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(shown(0, 0), QStringLiteral("钉子"));
}

TEST_F(GridViewTest, ticksRowsWithTheIndicatorCheckBoxesAndListsThemInViewOrder) {
    view.setRowCheckBoxes(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.sortByColumn(2, Qt::DescendingOrder); // 螺母, 螺丝, 垫片
    // Clicks 10 pixels in from the header's right edge, halfway down the given row. The row is a
    // view row, and its position is asked for at each click, so it follows the sort and the scroll
    // position.
    auto clickIndicator = [&](int row) {
        QHeaderView* header = view.verticalHeader();
        const QPoint at(header->width() - 10,
                        header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    clickIndicator(2);
    // A plain click adds to the ticks instead of replacing them. View rows 0 and 2 are source rows
    // 1 and 2 after the sort, and the list follows the view from top to bottom.
    clickIndicator(0);
    EXPECT_EQ(view.selectedSourceRows(), (QList<int>{1, 2}));
    clickIndicator(2);
    EXPECT_EQ(view.selectedSourceRows(), (QList<int>{1}));
}

// The indicator's header carries its own check box: a click ticks every row, the next clears them all.
TEST_F(GridViewTest, theIndicatorHeadersCheckBoxTicksEveryRowOrNone) {
    view.setRowCheckBoxes(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QAbstractButton* corner = nullptr;
    // The button is searched for because QTableView has no accessor for its corner button. Only
    // direct children are looked at, which leaves out buttons nested in other widgets, and hidden
    // ones are skipped.
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (button->isVisible())
            corner = button;
    ASSERT_NE(corner, nullptr);
    const QPoint box(corner->width() - 10, corner->height() / 2);
    QTest::mouseClick(corner, Qt::LeftButton, {}, box);
    EXPECT_EQ(view.selectedSourceRows().size(), 3);
    QTest::mouseClick(corner, Qt::LeftButton, {}, box);
    EXPECT_TRUE(view.selectedSourceRows().isEmpty());
    // Ticks one row out of three, the mixed state: the click that follows must complete the
    // selection, not clear it.
    view.selectionModel()->select(view.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(corner, Qt::LeftButton, {}, box);
    EXPECT_EQ(view.selectedSourceRows().size(), 3) << "some ticked: the click ticks the rest";
}

TEST_F(GridViewTest, focusesAndSelectsTheFirstRow) {
    view.show();
    // Starting from row 2 shows that focusing the first row replaces the old selection; otherwise
    // row 2 would still be listed.
    view.selectRow(2);
    view.focusFirstRow();
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(view.selectedSourceRows(), (QList<int>{0}));
}

TEST_F(GridViewTest, growsARowToFitItsText) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int normal = view.rowHeight(0);
    // Two rows changed before the view fits them: each changed row is fitted, the one between is not.
    rows.item(0, 1)->setData(QStringLiteral("很长的名称").repeated(12), Qt::EditRole);
    rows.item(2, 1)->setData(QStringLiteral("很长的名称").repeated(12), Qt::EditRole);
    // Rows are fitted from the event loop, not inside setData, so it has to run before the heights
    // are read.
    QTest::qWait(10);
    EXPECT_GT(view.rowHeight(0), normal);
    EXPECT_EQ(view.rowHeight(1), normal);
    EXPECT_GT(view.rowHeight(2), normal);
    // A row whose text is short again is one line high again.
    rows.item(2, 1)->setData(QStringLiteral("短"), Qt::EditRole);
    QTest::qWait(10);
    EXPECT_EQ(view.rowHeight(2), normal);
}

TEST_F(GridViewTest, growsOnlyTheRowsWhoseTextDoesNotFitOneLine) {
    // Bold name cells make sure that styled text is measured too, and that styling alone does not
    // make a short row taller.
    view.setCellStyler(
        [](const QString& field, const QVariant&, CellStyle& style) { style.bold = field == "name"; });
    rows.add(4, QStringLiteral("很长的名称").repeated(12), 1, 1, 0);
    rows.add(5, QStringLiteral("短"), 1, 1, 0);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int normal = view.rowHeight(0);
    EXPECT_GT(view.rowHeight(3), normal);
    EXPECT_EQ(view.rowHeight(4), normal);
    // A row of one-line cells follows the font: measured again for a larger one.
    QFont large = view.font();
    large.setPointSize(large.pointSize() * 3);
    view.setFont(large);
    // The reset has the rows measured again with the new font, which is three times the size of
    // the old one.
    rows.reload();
    QTest::qWait(10);
    EXPECT_GT(view.rowHeight(4), normal);
    EXPECT_GE(view.rowHeight(4), QFontMetrics(large).height());
}

TEST_F(GridViewTest, aReloadOfAShownGridFitsItsRowsAndScrollsOverThemAtOnce) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int normal = view.rowHeight(0);
    for (int i = 0; i < 20; ++i)
        rows.add(10 + i, QStringLiteral("短"), 1, 1, 0);
    // This first reload settles 23 one-line rows. The texts then grow and the second reload is
    // checked with no wait after it, so heights and scroll range must be right by the time reload
    // returns.
    rows.reload();
    QTest::qWait(20);
    for (int i = 0; i < rows.rowCount(); ++i)
        rows.item(i, 1)->setData(QStringLiteral("很长的名称").repeated(6), Qt::EditRole);
    rows.reload();
    // Fitted at once, and the scroll bar already reaches the last of the taller rows.
    EXPECT_GT(view.rowHeight(5), normal);
    const int last = view.model()->rowCount() - 1;
    // rowViewportPosition counts from the scrolled top, so adding the scroll value gives the row's
    // place in the whole content. The footer's height is included so that the last row can be
    // scrolled clear of it.
    EXPECT_EQ(view.verticalScrollBar()->maximum(),
              view.rowViewportPosition(last) + view.verticalScrollBar()->value() + view.rowHeight(last) +
                  view.footerHeight() - view.viewport()->height());
}

// The model can answer many roles in one multiData call or one role at a time through data; both
// ways must agree for each cell and role listed.
TEST_F(GridViewTest, givesEveryRoleOfACellAtOnceAsItGivesItAlone) {
    // Only the quantity 10 is above 5, so the cells compared include both bold and plain ones.
    view.setCellStyler([](const QString& field, const QVariant& value, CellStyle& style) {
        style.bold = field == "qty" && value.toDouble() > 5;
        style.foreground = Qt::red;
    });
    const int roles[] = {Qt::DisplayRole,         Qt::EditRole,       Qt::TextAlignmentRole,
                         Qt::BackgroundRole,      Qt::ForegroundRole, Qt::FontRole,
                         Qt::DecorationRole,      Qt::CheckStateRole, GridModel::RowKindRole,
                         GridModel::RowNumberRole};
    for (int row = 0; row < view.model()->rowCount(); ++row)
        for (int col = 0; col < view.model()->columnCount(); ++col) {
            const QModelIndex index = view.model()->index(row, col);
            // Each entry is created with its role and no value, and multiData fills it in place,
            // so the results keep the order of the roles array.
            std::vector<QModelRoleData> data;
            for (int role : roles)
                data.emplace_back(role);
            view.model()->multiData(index, data);
            for (size_t i = 0; i < data.size(); ++i)
                EXPECT_EQ(data[i].data(), index.data(roles[i])) << row << "," << col << " role " << roles[i];
        }
}

TEST_F(GridViewTest, scrollsByItsScrollBarOverTheFooter) {
    // With the fixture's three rows this makes 43, far more than fit in the view.
    for (int i = 0; i < 40; ++i)
        rows.add(10 + i, QStringLiteral("行%1").arg(i), i, 1, 0);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(10);
    QScrollBar* bar = view.verticalScrollBar();
    EXPECT_EQ(bar->maximum(),
              view.verticalHeader()->length() + view.footerHeight() - view.viewport()->height());
    bar->setValue(bar->maximum());
    EXPECT_GT(view.rowAt(0), 0);
    bar->setValue(0);
    EXPECT_EQ(view.rowAt(0), 0);
}

TEST_F(GridViewTest, letsTheCellStylerChangeFontAndColourByFieldAndValue) {
    view.setCellStyler([](const QString& field, const QVariant& value, CellStyle& style) {
        // The styler is given the stored value and not the formatted text: a quantity of 0 is
        // displayed as "0.00" but arrives here as "0", so that cell stays unstyled.
        if (field == "qty" && value.toString() != "0") {
            style.bold = true;
            style.foreground = Qt::blue;
        }
    });
    const QModelIndex ten = view.model()->index(0, 1);
    const QModelIndex zero = view.model()->index(2, 1);
    EXPECT_TRUE(ten.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(ten.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // An unstyled cell returns no font at all, which leaves the view's own font in force.
    EXPECT_FALSE(zero.data(Qt::FontRole).isValid());
    EXPECT_FALSE(view.model()->index(0, 0).data(Qt::FontRole).isValid());
}

TEST_F(GridViewTest, drawsTheIndicatorThroughItsPainter) {
    QList<IndicatorCell::Kind> kinds;
    QList<int> paintedRows;
    view.setIndicatorPainter([&](QPainter&, const IndicatorCell& cell) {
        kinds.append(cell.kind);
        if (cell.kind == IndicatorCell::Kind::Row)
            paintedRows.append(cell.row);
        return true;
    });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Grabbing renders the widget at once, so the painter has been called for the visible
    // indicator cells before the checks below.
    view.grab();
    EXPECT_TRUE(kinds.contains(IndicatorCell::Kind::Header));
    EXPECT_TRUE(kinds.contains(IndicatorCell::Kind::Footer));
    EXPECT_TRUE(paintedRows.contains(0) && paintedRows.contains(2));
}

// Pairs an editor kind with a test for the delegate it must produce. A plain function pointer is
// enough, since each instance of the is template has the same signature.
struct EditorCase {
    const char* name;
    EditorKind kind;
    bool (*isExpected)(QAbstractItemDelegate*);
    friend void PrintTo(const EditorCase& c, std::ostream* out) { *out << c.name; }
};

// Also accepts classes derived from T, and gives false for a null delegate, so a column without
// one fails its case.
template <typename T> bool is(QAbstractItemDelegate* d) {
    return qobject_cast<T*>(d) != nullptr;
}

class EditorKinds : public ::testing::TestWithParam<EditorCase> {};

TEST_P(EditorKinds, giveTheColumnItsInPlaceEditor) {
    GoodsRows rows;
    GridView view;
    view.setSourceModel(&rows);
    GridColumnConfig config;
    config.columns = {column("name", "x")};
    config.columns[0].editor = GetParam().kind;
    view.setColumnConfig(config);
    EXPECT_TRUE(GetParam().isExpected(view.itemDelegateForColumn(0)));
}

// Currency and calculator both expect the number delegate, so these cases cannot tell the two
// kinds apart.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorKinds,
    ::testing::Values(EditorCase{"text", EditorKind::Text, is<TextDelegate>},
                      EditorCase{"image", EditorKind::Image, is<ImageDelegate>},
                      EditorCase{"checkBox", EditorKind::CheckBox, is<CheckBoxDelegate>},
                      EditorCase{"imageCombo", EditorKind::ImageCombo, is<ImageComboDelegate>},
                      EditorCase{"currency", EditorKind::Currency, is<NumberDelegate>},
                      EditorCase{"popup", EditorKind::Popup, is<PopupDelegate>},
                      EditorCase{"date", EditorKind::Date, is<DateDelegate>},
                      EditorCase{"calculator", EditorKind::Calculator, is<NumberDelegate>},
                      EditorCase{"combo", EditorKind::Combo, is<ComboDelegate>},
                      EditorCase{"progressBar", EditorKind::ProgressBar, is<ProgressBarDelegate>}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridViewTest, aCurrencyColumnEditsWithItsDecimalPlaces) {
    GridColumnConfig config = goodsConfig();
    config.columns[2].editor = EditorKind::Currency;
    config.columns[2].decimals = 3;
    view.setColumnConfig(config);
    auto* delegate = qobject_cast<NumberDelegate*>(view.itemDelegateForColumn(2));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->decimals(), 3);
}

TEST_F(GridViewTest, aCheckBoxColumnTogglesItsValueWithSpace) {
    GridColumnConfig config;
    // The only configured column maps view column 0 to source column 4, which is where the toggled
    // value is read back.
    config.columns = {column("stopflag", QStringLiteral("停用"))};
    config.columns[0].editor = EditorKind::CheckBox;
    view.setColumnConfig(config);
    view.setEditable(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(view.model()->index(0, 0));
    QTest::keyClick(view.viewport(), Qt::Key_Space);
    EXPECT_EQ(rows.item(0, 4)->data(Qt::EditRole).toInt(), 1);
}

// The fixture never calls setEditable, so this checks the grid's default: even an explicit edit
// call must create no line edit.
TEST_F(GridViewTest, aReadOnlyGridOpensNoEditor) {
    view.show();
    view.setCurrentIndex(view.model()->index(0, 0));
    view.edit(view.currentIndex());
    EXPECT_EQ(view.findChild<QLineEdit*>(), nullptr);
}

// Item views put their editors in the viewport, so any visible child there counts as an open
// editor. Visibility matters because a closed editor is hidden first and deleted later, and may
// still be found for a while. The check relies on nothing else being visible in the viewport.
bool editorOpen(const GridView& view) {
    for (const QWidget* child : view.viewport()->findChildren<QWidget*>())
        if (child->isVisible())
            return true;
    return false;
}

TEST_F(GridViewTest, aPopupColumnOpensItsPanelAndClosesWithoutWritingTheEditorsText) {
    GridColumnConfig config = goodsConfig();
    config.columns[0].editor = EditorKind::Popup;
    // This number is the link to the panel: it must equal the one given to setPopupPanel below.
    config.columns[0].popupControl = 1;
    view.setColumnConfig(config);
    view.setEditable(true);
    QWidget panel;
    auto* search = new QLineEdit(&panel);
    view.setPopupPanel(1, &panel);
    int openedRow = -1;
    QString openedField;
    QObject::connect(&view, &GridView::popupOpened, [&](int row, const QString& field, QWidget* opened) {
        openedRow = row;
        openedField = field;
        EXPECT_EQ(opened, &panel);
    });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(view.model()->index(1, 0));
    view.edit(view.currentIndex());
    auto* editor = view.findChild<PopupLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Half-typed text stands in the editor from here on. It must never reach the row, neither when
    // the focus leaves nor when the popup closes.
    editor->setText(QStringLiteral("打了一半"));
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(openedRow, 1);
    EXPECT_EQ(openedField, QStringLiteral("name"));
    EXPECT_TRUE(panel.isVisible());
    // Losing the focus normally makes a Qt delegate commit and close its editor; a move into the
    // popup's own panel must be an exception.
    search->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(editorOpen(view)) << "the panel's focus closed the editor";
    EXPECT_EQ(rows.item(1, 1)->data(Qt::EditRole).toString(), QStringLiteral("螺母"));
    // Plays the part of a panel that writes the user's choice straight into the row. Were the
    // editor committed on closing, its stale text would overwrite this value.
    rows.item(1, 1)->setData(QStringLiteral("选中的产品"), Qt::EditRole);
    view.closePopup();
    QApplication::processEvents();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(rows.item(1, 1)->data(Qt::EditRole).toString(), QStringLiteral("选中的产品"));
}

TEST_F(GridViewTest, goingOnAfterAFieldOpensTheNextColumnOrMovesToTheNextRow) {
    view.setEditable(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(view.model()->index(0, 0));
    // From name the next visible column is qty, in the same row, and its editor opens.
    view.editColumnAfter("name");
    EXPECT_EQ(view.currentIndex(), view.model()->index(0, 1));
    EXPECT_TRUE(editorOpen(view));
    view.setCurrentIndex(view.model()->index(1, 2));
    // Price is the last visible column because goodsid is hidden, so the current row moves from 1
    // to 2 and no editor opens.
    view.editColumnAfter("price");
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_FALSE(editorOpen(view));
}

} // namespace

namespace {

TEST(GridViewOverATable, keepsTheTablesCursorAndTheCurrentRowTogether) {
    // Declared before the view, so the table outlives the view that refers to it.
    db::MemTable rows;
    rows.open({{"name", db::FieldType::Text}, {"qty", db::FieldType::Number}});
    for (const char* name : {"c", "a", "b"}) {
        rows.append();
        rows.setValue("name", name);
        rows.post();
    }
    GridView view;
    view.setTable(&rows);
    view.setEditable(true);
    GridColumnConfig config;
    config.columns = {column("name", QStringLiteral("名称")), column("qty", QStringLiteral("数量"))};
    view.setColumnConfig(config);
    view.sortByColumn(0, Qt::AscendingOrder); // a, b, c
    // The sort maps view rows 0, 1 and 2 to table rows 1, 2 and 0. View row 0 is "a", so the
    // table's cursor goes to 1; moving the cursor to 0, "c", must in turn make view row 2 current.
    view.setCurrentIndex(view.model()->index(0, 0));
    EXPECT_EQ(rows.currentRow(), 1);
    rows.moveTo(0);
    EXPECT_EQ(view.currentIndex().row(), 2);
    // View row 1 is "b", table row 2, while the cursor stands on table row 0, so the write must
    // reach a row that is not the current one. The table must be back in Browse afterwards, with
    // the change posted.
    ASSERT_TRUE(view.model()->setData(view.model()->index(1, 1), 4.5));
    EXPECT_EQ(rows.value(2, 1).toDouble(), 4.5);
    EXPECT_EQ(rows.state(), db::TableState::Browse);
}

// A shown grid whose table is replaced by tables of other lengths scrolls over its footer, which stays on
// top.
TEST(GridViewOverATable, keepsItsScrollRangeAndFooterOverTablesOfOtherLengths) {
    const auto tableOf = [](int rows) {
        auto table = std::make_unique<db::MemTable>();
        table->open({{"name", db::FieldType::Text}, {"qty", db::FieldType::Number}});
        for (int i = 0; i < rows; ++i) {
            table->append();
            table->setValue("name", QStringLiteral("行%1").arg(i));
            table->setValue("qty", i);
            table->post();
        }
        return table;
    };
    GridView view;
    GridColumnConfig config;
    config.columns = {column("name", QStringLiteral("名称")), column("qty", QStringLiteral("数量"))};
    config.columns[1].footer = {SummaryKind::Sum, SummaryPosition::Footer, "0"};
    view.setColumnConfig(config);
    view.resize(400, 300);
    std::unique_ptr<db::MemTable> shown = tableOf(40);
    view.setTable(shown.get());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Covers a table of equal length, a longer one, one short enough to need no scrolling, and
    // growth from that back to 60 rows.
    for (int rows : {40, 60, 3, 60}) {
        std::unique_ptr<db::MemTable> next = tableOf(rows);
        view.setTable(next.get());
        // The old table is destroyed here, after the view has already been given the new one, so
        // the view never refers to a deleted table.
        shown = std::move(next);
        QTest::qWait(10);
        QScrollBar* bar = view.verticalScrollBar();
        // With three rows the content is lower than the viewport and the difference is negative,
        // hence the lower bound of zero.
        EXPECT_EQ(bar->maximum(), std::max(0, view.verticalHeader()->length() + view.footerHeight() -
                                                  view.viewport()->height()))
            << rows;
        const auto* footer = view.findChild<GridFooter*>();
        ASSERT_TRUE(footer && footer->isVisible());
        // childAt returns the topmost child at a point, so this fails if the viewport has come to
        // lie over the footer.
        EXPECT_EQ(view.childAt(footer->geometry().center()), footer) << rows;
        // The quantities run from 0 to rows - 1, so 40 rows add up to 40 * 39 / 2 = 780, and 3
        // rows to 3.
        EXPECT_EQ(view.gridModel()->footerText(1), QString::number(rows * (rows - 1) / 2));
    }
    // The last table is declared after the view and destroyed before it, so the view has to let go
    // of it first.
    view.setTable(nullptr);
}

} // namespace

namespace {

// Dates show as year-month-day, the year written with four digits or more.
TEST(GridModelDates, showAsYearMonthDay) {
    // No source model is needed, since displayText formats the value it is handed by the rules of
    // column 0.
    GridModel model;
    model.setColumns({column("billdate", QStringLiteral("日期"))});
    // Year 5 is padded to 0005, year 12000 keeps its five digits, and a null date gives empty
    // text.
    const std::pair<QDate, const char*> cases[] = {{QDate(2024, 3, 9), "2024-03-09"},
                                                   {QDate(5, 1, 2), "0005-01-02"},
                                                   {QDate(12000, 12, 31), "12000-12-31"},
                                                   {QDate(), ""}};
    for (const auto& [date, shown] : cases)
        EXPECT_EQ(model.displayText(0, date), QString::fromLatin1(shown)) << shown;
}

} // namespace
