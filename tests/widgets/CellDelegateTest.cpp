/*
 * Draws the same small tables twice, once with Qt's own QStyledItemDelegate and once with the
 * delegates under test, and requires the two images to match pixel for pixel. Each case is a
 * function that alters a freshly filled model and its view; render() builds both, applies the
 * case, shows the window and grabs it. The parameterised tests run the cases unfocused, with a
 * focused cell, and with the change made after a first drawing. renderGrid() makes the same
 * comparison for a whole ui::GridView. No picture is stored: the expected image is drawn in the
 * same run, so fonts and sizes may differ between machines.
 */
#include "platform/ui/CellDelegate.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A grid of customers, goods and amounts, and what a case changes in it before it is drawn.
struct CellCase {
    const char* name;
    // render() calls this once the rows are filled and the columns sized. The model and view are
    // locals of render(), so a case must not keep references to them.
    std::function<void(QStandardItemModel&, QTableView&)> change;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const CellCase& cell, std::ostream* out) {
    *out << cell.name;
}

// Called from inside a case's function, not while the Cases table is initialised, because a
// QPixmap needs the application object to exist.
QIcon square(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

void fillRows(QStandardItemModel& rows) {
    rows.setColumnCount(3);
    // Chinese, Latin and empty texts are mixed, so that one drawing covers glyphs of several fonts
    // and a cell with nothing to write.
    const char* customers[] = {"甲公司", "Northern Trading Co.", "", "乙公司华东分部"};
    const char* goods[] = {"螺丝 M6", "Bolt", "垫片", "Nut"};
    for (int r = 0; r < 4; ++r) {
        auto* amount = new QStandardItem;
        // The amount is stored as a double, not as text, so the delegate has to turn it into text
        // itself. The rows get 1234.5, 2469, 3703.5 and 4938.
        amount->setData(1234.5 * (r + 1), Qt::DisplayRole);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows.appendRow({new QStandardItem(QString::fromUtf8(customers[r])),
                        new QStandardItem(QString::fromUtf8(goods[r])), amount});
    }
}

// Once applies the case before the first drawing. BeforeTheChangeToo draws the unchanged rows
// first, so whatever a delegate remembers from them is already there when the case changes them.
enum class Drawn { Once, BeforeTheChangeToo };

// The view's pixels with every cell painted by the delegate: the same rows and the same case each time,
// the rows perhaps drawn once before the case changes them.
QImage render(QAbstractItemDelegate* delegate, const CellCase& cell, bool focused = false,
              Drawn drawn = Drawn::Once) {
    // Declared before the view so that it outlives it. The delegate belongs to the caller and
    // outlives both, as setItemDelegate() takes no ownership.
    QStandardItemModel rows;
    fillRows(rows);
    QTableView view;
    view.setItemDelegate(delegate);
    view.setModel(&rows);
    view.resize(420, 220);
    view.setColumnWidth(0, 110);
    view.setColumnWidth(1, 90);
    view.setColumnWidth(2, 80);
    // A view that takes the focus when its window is shown may mark a current cell; refusing the
    // focus keeps that mark out of the unfocused images.
    if (!focused)
        view.setFocusPolicy(Qt::NoFocus);
    if (drawn == Drawn::BeforeTheChangeToo) {
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The image is thrown away; the call is there to make the delegate paint every visible
        // cell with the old data.
        view.grab();
    }
    cell.change(rows, view);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A disabled view cannot take the focus, and waiting for it would only time out. The disabled
    // case is therefore drawn without a focused cell in the focused test as well.
    if (focused && view.isEnabled()) {
        view.activateWindow();
        view.setFocus();
        // This runs after the case's change. Making a cell current also selects it, so under the
        // default selection mode a row that the case selected gives way to this single cell.
        view.setCurrentIndex(rows.index(1, 1));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.hasFocus(); }));
    }
    return view.grab().toImage();
}

class CellDelegatePixels : public ::testing::TestWithParam<CellCase> {
protected:
    void SetUp() override {
        // The cells are drawn here only under the plain Fusion style, which the tests run with.
        ASSERT_STREQ(QApplication::style()->metaObject()->className(), "QFusionStyle");
    }
};

TEST_P(CellDelegatePixels, DrawTheSamePixelsAsTheStyle) {
    QStyledItemDelegate plain;
    ui::CellDelegate cells;
    const QImage expected = render(&plain, GetParam());
    const QImage drawn = render(&cells, GetParam());
    // Images of different size would also compare unequal; checking the size first tells a layout
    // difference from a painting difference.
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_TRUE(drawn == expected) << GetParam().name;
}

TEST_P(CellDelegatePixels, DrawTheSamePixelsAsTheStyleWithTheFocusedCell) {
    QStyledItemDelegate plain;
    ui::CellDelegate cells;
    const QImage expected = render(&plain, GetParam(), true);
    const QImage drawn = render(&cells, GetParam(), true);
    EXPECT_TRUE(drawn == expected) << GetParam().name;
}

// A cell whose text, font, size or options changed is laid out anew, not drawn as it was.
TEST_P(CellDelegatePixels, DrawTheSamePixelsAsTheStyleWhenTheCellsChangedAfterTheyWereDrawn) {
    QStyledItemDelegate plain;
    ui::CellDelegate cells;
    // The expected image comes from a view that never drew the old rows, so any text layout that
    // the tested delegate wrongly reuses shows up as a difference.
    const QImage expected = render(&plain, GetParam());
    const QImage drawn = render(&cells, GetParam(), false, Drawn::BeforeTheChangeToo);
    EXPECT_TRUE(drawn == expected) << GetParam().name;
}

// These are 37 characters for a first column of 110 pixels, which leaves less than 3 pixels for
// each, so the text has to wrap or be elided there.
const QString Long = QStringLiteral("Northern Trading Company Limited 华东分部");

void setText(QStandardItemModel& rows, int row, int column, const QString& text) {
    // The text replaces the item's display value, so in the amount column the double becomes a
    // string, while the item's alignment stays.
    rows.item(row, column)->setText(text);
}

const CellCase Cases[] = {
    {"plain", [](QStandardItemModel&, QTableView&) {}},
    {"aligned",
     [](QStandardItemModel& rows, QTableView&) {
         rows.item(0, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
         rows.item(1, 0)->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
         rows.item(2, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
         rows.item(3, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignBottom);
     }},
    {"too long for its cell",
     [](QStandardItemModel& rows, QTableView&) {
         setText(rows, 0, 0, Long);
         setText(rows, 1, 1, QStringLiteral("螺丝螺母垫片弹簧垫圈"));
     }},
    {"too long for one line",
     [](QStandardItemModel& rows, QTableView& view) {
         view.setWordWrap(false);
         setText(rows, 0, 0, Long);
         setText(rows, 1, 1, QStringLiteral("螺丝螺母垫片弹簧垫圈"));
         // As a string this skips the number formatting and tests elision in the right-aligned
         // column.
         setText(rows, 2, 2, QStringLiteral("123456789012345.5"));
     }},
    {"elided in the middle",
     [](QStandardItemModel& rows, QTableView& view) {
         view.setWordWrap(false);
         view.setTextElideMode(Qt::ElideMiddle);
         setText(rows, 0, 0, Long);
         setText(rows, 1, 0, QStringLiteral("first\nsecond line"));
     }},
    {"two lines in a taller row",
     [](QStandardItemModel& rows, QTableView& view) {
         view.setWordWrap(true);
         setText(rows, 0, 0, QStringLiteral("Northern Trading"));
         setText(rows, 0, 1, QStringLiteral("first\nsecond"));
         // Room for two lines and some margin: a font height of 16 gives a row of 40 pixels.
         view.setRowHeight(0, 2 * view.fontMetrics().height() + 8);
     }},
    {"second line half shown",
     [](QStandardItemModel& rows, QTableView& view) {
         view.setWordWrap(true);
         setText(rows, 0, 0, QStringLiteral("Northern Trading"));
         setText(rows, 0, 1, QStringLiteral("first\nsecond"));
         setText(rows, 1, 0, Long);
         // One and a half lines, so the second line is cut. The multiplication has to come first:
         // 16 * 3 / 2 is 24, whereas 3 / 2 alone is 1 in integers.
         view.setRowHeight(0, view.fontMetrics().height() * 3 / 2);
         view.setRowHeight(1, view.fontMetrics().height() * 3 / 2);
     }},
    {"top aligned lines cut at the bottom",
     [](QStandardItemModel& rows, QTableView& view) {
         view.setWordWrap(true);
         setText(rows, 0, 0, Long);
         rows.item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
         setText(rows, 1, 0, Long);
         // Same text and same height as the cell above, but aligned to the bottom, so the overflow
         // falls on the other side.
         rows.item(1, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
         view.setRowHeight(0, view.fontMetrics().height() * 2);
         view.setRowHeight(1, view.fontMetrics().height() * 2);
     }},
    {"selected row", [](QStandardItemModel&, QTableView& view) { view.selectRow(1); }},
    {"colours of each colour group",
     [](QStandardItemModel&, QTableView& view) {
         QPalette palette = view.palette();
         const std::pair<QPalette::ColorGroup, QColor> groups[] = {{QPalette::Active, Qt::red},
                                                                   {QPalette::Inactive, Qt::darkGreen},
                                                                   {QPalette::Disabled, Qt::blue}};
         // The three groups and two roles give six different colours, so a text colour taken from
         // the wrong group or role changes pixels. Row 1 is selected below to bring the
         // highlighted role into use.
         for (const auto& [group, colour] : groups) {
             palette.setColor(group, QPalette::Text, colour);
             palette.setColor(group, QPalette::HighlightedText, colour.lighter());
         }
         view.setPalette(palette);
         view.selectRow(1);
     }},
    {"disabled view",
     [](QStandardItemModel&, QTableView& view) {
         view.selectRow(2);
         view.setEnabled(false);
     }},
    {"coloured and bold cells",
     [](QStandardItemModel& rows, QTableView&) {
         rows.item(0, 0)->setForeground(QColor(Qt::red));
         rows.item(1, 1)->setBackground(QColor(255, 255, 200));
         // The bold text is wider than the same text in the view's font, so measuring or eliding
         // it with the wrong font would show.
         QFont bold = rows.item(3, 0)->font();
         bold.setBold(true);
         rows.item(3, 0)->setFont(bold);
         rows.item(3, 0)->setText(Long);
     }},
    {"right to left",
     [](QStandardItemModel&, QTableView& view) { view.setLayoutDirection(Qt::RightToLeft); }},
    {"a style sheet",
     [](QStandardItemModel&, QTableView& view) {
         // A style sheet puts Qt's style sheet style in front of Fusion for this view alone. The
         // application's style stays Fusion, so the check in SetUp() still passes.
         view.setStyleSheet("QTableView { color: navy; } QTableView::item:selected { background: orange; }");
         view.selectRow(1);
     }},
    {"picture and check box",
     [](QStandardItemModel& rows, QTableView&) {
         rows.item(0, 0)->setIcon(square(Qt::blue));
         rows.item(1, 1)->setCheckable(true);
         rows.item(1, 1)->setCheckState(Qt::Checked);
         // Without a state of its own the item becomes unchecked, which draws an empty box, here
         // next to an empty text.
         rows.item(2, 0)->setCheckable(true);
     }},
};

// A grid of notes as the windows build it: its text, number, date, combo and pop-up columns, a styled
// cell, a selected row and its focused cell, drawn by its own delegates and by the style's.
QImage renderGrid(bool byTheStyle) {
    QStandardItemModel rows(0, 5);
    rows.setHorizontalHeaderLabels({"billcode", "kh_name", "amt", "billdate", "op_name"});
    const std::tuple<const char*, const char*, double, const char*> data[] = {
        {"SH00000001", "甲公司", 1200.5, "2024-03-01"},
        {"SH00000002", "Northern Trading Company Limited", -3.25, "2024-03-02"},
        {"SH00000003", "", 0, "2024-03-03"}};
    for (const auto& [code, customer, amount, date] : data) {
        auto* amt = new QStandardItem;
        // A real number, so that the currency column and the styler below both work on a value and
        // not on a string.
        amt->setData(amount, Qt::EditRole);
        rows.appendRow({new QStandardItem(code), new QStandardItem(QString::fromUtf8(customer)), amt,
                        new QStandardItem(date), new QStandardItem(QStringLiteral("管理员"))});
    }
    ui::GridView grid;
    grid.setSourceModel(&rows);
    const auto column = [](const char* field, ui::EditorKind editor, int width) {
        ui::GridColumn c;
        c.field = QLatin1String(field);
        c.caption = c.field;
        c.editor = editor;
        c.width = width;
        return c;
    };
    ui::GridColumnConfig config{
        {column("billcode", ui::EditorKind::Text, 90), column("kh_name", ui::EditorKind::Popup, 110),
         column("amt", ui::EditorKind::Currency, 70), column("billdate", ui::EditorKind::Date, 80),
         column("op_name", ui::EditorKind::Combo, 60)}};
    // Index 2 is the "amt" column and depends on the order of the list above.
    config.columns[2].decimals = 2;
    grid.setColumnConfig(config);
    // Of the three amounts only -3.25 is below zero, so one cell of the grid is drawn red and
    // bold.
    grid.setCellStyler([](const QString& field, const QVariant& value, ui::CellStyle& style) {
        if (field == "amt" && value.toDouble() < 0) {
            style.foreground = Qt::red;
            style.bold = true;
        }
    });
    grid.resize(520, 200);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
    QStyledItemDelegate plain;
    // The delegates are swapped only after the grid is configured, shown and focused, so both runs
    // go through the same setup and differ in nothing but who paints the cells.
    if (byTheStyle) {
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            grid.setItemDelegateForColumn(c, &plain);
    }
    const QImage image = grid.grab().toImage();
    // The plain delegate is declared after the grid and destroyed before it, so the columns let go
    // of it here, once the picture is taken.
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        grid.setItemDelegateForColumn(c, nullptr);
    return image;
}

TEST(CellDelegateGrid, AGridDrawsItsCellsAsTheStyleDoes) {
    const QImage expected = renderGrid(true);
    const QImage drawn = renderGrid(false);
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_TRUE(drawn == expected);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellDelegatePixels, ::testing::ValuesIn(Cases), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    // GoogleTest accepts only ASCII letters, digits and underscores in these names, and each must
    // be unique: "selected row" becomes "selected_row".
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.toStdString();
});

} // namespace
