/*
 * Checks that the shipped column widths show large figures whole. For each listed grid and field
 * it loads the default configuration, puts one value into a one-row table, shows it in a real grid
 * view and compares the width the text needs with the width of the column. The number settings are
 * global, so they are set once before the loop and put back by NumberSettings. Widths depend on
 * the font, which is why the view is given a fixed one.
 */
#include "NumberSettings.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridConfigStore.h"
#include "support/TempAppFolder.h"

#include <QFont>
#include <QStyle>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The widest figures the number settings allow for a 6-digit price: four decimals, thousands separators,
// and the amounts, costs and totals such prices add up to.
constexpr double WidestPrice = 999999.9999;
// Shown as 9,999,999.99 with the two decimals and the separators set in the test.
constexpr double WidestAmount = 9999999.99;
constexpr double WidestQuantity = 999999.99;

// One column to check: its grid, its field and the widest value it has to hold.
struct NumberColumn {
    const char* grid;
    const char* field;
    double value;
};

// The list is written by hand, so a number column added to a shipped grid is checked only once it
// is entered here.
const NumberColumn ShippedNumberColumns[] = {
    {"单据查询明细1", "qty", WidestQuantity},
    {"单据查询明细1", "price", WidestPrice},
    {"单据查询明细1", "newprice", WidestPrice},
    {"单据查询明细1", "costprice", WidestPrice},
    {"单据查询明细1", "amt", WidestAmount},
    {"单据查询明细1", "taxamt", WidestAmount},
    {"单据查询明细1", "costamt", WidestAmount},
    {"单据查询明细1", "profit", WidestAmount},
    {"单据查询主项", "totalqty", WidestQuantity},
    {"单据查询主项", "totalamt", WidestAmount},
    {"单据查询主项", "totaltaxamt", WidestAmount},
    {"单据查询主项", "totalcostamt", WidestAmount},
    {"单据查询主项", "totalprofit", WidestAmount},
    {"历史价格主项", "qty", WidestQuantity},
    {"历史价格主项", "price", WidestPrice},
    {"历史价格主项", "newprice", WidestPrice},
    {"历史价格主项", "amt", WidestAmount},
    {"产品目录主项", "price", WidestPrice},
    {"产品目录主项", "price2", WidestPrice},
    {"产品目录主项", "price3", WidestPrice},
    {"产品目录主项", "price4", WidestPrice},
    {"产品目录主项", "price5", WidestPrice},
    {"产品目录主项", "price6", WidestPrice},
    {"产品目录主项", "costprice", WidestPrice},
    {"产品目录明细1", "price", WidestPrice},
    {"选择产品主项", "price", WidestPrice},
    {"单据统计明细", "qty", WidestQuantity},
    {"单据统计明细", "price", WidestPrice},
    {"单据统计明细", "newprice", WidestPrice},
    {"单据统计明细", "taxamt", WidestAmount},
    {"单据统计明细", "amt", WidestAmount},
    {"单据统计明细", "costamt", WidestAmount},
    {"单据统计明细", "profit", WidestAmount},
    {"单据统计汇总0", "by_totalqty", WidestQuantity},
    {"单据统计汇总0", "by_totaltaxamt", WidestAmount},
    {"单据统计汇总0", "by_totalamt", WidestAmount},
    {"单据统计汇总0", "by_totalcostamt", WidestAmount},
    {"单据统计汇总0", "by_totalprofit", WidestAmount},
};

// The column width a cell's text needs to be drawn whole on one line: its text's width and the margins the
// cell delegate leaves on either side.
qreal neededWidth(const ui::GridView& view, const QModelIndex& index) {
    // Qt's common style leaves this metric plus one pixel on either side of an item's text; a
    // metric of 2 makes 3 a side, 6 in all.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QString text = view.shownText(index);
    QTextLayout layout(text, view.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Lets the line take as many characters as the text has, so it does not wrap and the natural
    // width covers the whole text.
    line.setNumColumns(int(text.size()));
    layout.endLayout();
    return line.naturalTextWidth() + 2 * margin;
}

TEST(ShippedNumberColumns, showTheWidestFigureOfASixDigitPriceWhole) {
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    // Must be built before the settings below change, since it remembers the values it finds.
    gridtest::NumberSettings saved;
    comma_qty = comma_price = comma_amt = 1;
    point_qty = point_amt = 2;
    point_price = 4;
    for (const NumberColumn& c : ShippedNumberColumns) {
        const QString grid = QString::fromUtf8(c.grid);
        const QString field = QString::fromLatin1(c.field);
        SCOPED_TRACE(c.grid + std::string(" ") + c.field);
        db::MemTable config;
        LoadDefaultGridConfig(config, grid, false);
        ui::GridColumnConfig columns = GridColumnsFromConfig(config, -1);
        // Stops on a field the configuration lacks, which would leave no column to measure.
        ASSERT_GE(columns.indexOfField(field), 0);
        // A default configuration may hide a listed column, and a hidden one has no shown width to
        // compare.
        for (ui::GridColumn& column : columns.columns)
            column.visible = true;
        db::MemTable rows;
        // The table holds just the field under test; the grid's other columns have no data here.
        rows.open({{field, db::FieldType::Number}});
        rows.append();
        rows.setValue(field, c.value);
        rows.post();
        // Declared after rows, so the view is destroyed before the table it points to.
        ui::GridView view;
        view.setFont(QFont(QStringLiteral("Tahoma"), 9)); // the main window's, which its windows take
        view.setTable(&rows);
        view.setColumnConfig(columns);
        view.resize(1600, 400);
        view.show();
        const QModelIndex cell = view.model()->index(0, view.shownColumnOfField(field));
        // Makes sure the separators are in effect: 999999.9999 without its comma is narrower, and
        // the width check would pass too easily.
        EXPECT_TRUE(view.shownText(cell).contains(u',')) << view.shownText(cell).toStdString();
        EXPECT_LE(neededWidth(view, cell), view.columnWidth(cell.column()))
            << view.shownText(cell).toStdString();
    }
}

} // namespace
