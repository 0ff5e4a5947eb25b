// A grid that walks its cells with Tab lets the keyboard out: from its last and first cell, from an open
// editor, by F6 and Ctrl+Tab from any cell, inside a tabbed area too; a grid that cannot be typed into lets
// Tab out at once; and the row the keys move to stands above the grid's footer.
#include "platform/ui/CellWalkExits.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

ui::GridColumn column(const char* field, bool footer = false) {
    ui::GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QLatin1String(field);
    if (footer)
        c.footer = {ui::SummaryKind::Sum, ui::SummaryPosition::Footer, "0.00"};
    return c;
}

// A line, a typing grid of rows by three columns (a total in the footer), a button.
class TypingGrid : public ::testing::Test {
protected:
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    ui::GridView* grid = new ui::GridView(&window);
    QPushButton* after = new QPushButton(QStringLiteral("保存"), &window);
    QStandardItemModel rows{0, 3};

    void SetUp() override {
        ui::InstallCellWalkExits();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        rows.setHorizontalHeaderLabels({"code", "name", "amount"});
        setRowCount(2);
        grid->setSourceModel(&rows);
        grid->setColumnConfig({{column("code"), column("name"), column("amount", true)}});
        grid->setEditable(true);
        grid->setEnterMovesToNextCell(true);
        grid->setTabKeyNavigation(true);
        window.resize(500, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void setRowCount(int count) {
        rows.setRowCount(count);
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < 3; ++c)
                rows.setData(rows.index(r, c), c == 2 ? QVariant(r) : QVariant(QStringLiteral("R%1").arg(r)));
    }
    void focusCell(int row, int column) {
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(grid->model()->index(row, column));
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

struct KeyCase {
    const char* name;
    int row, column; // the current cell
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int goesTo; // 0: stays in the grid, 1: the control after it, -1: the one before it
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class CellWalk : public TypingGrid, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CellWalk, keysWalkTheCellsAndLeaveAtTheEnds) {
    const KeyCase& c = GetParam();
    focusCell(c.row, c.column);
    press(c.key, c.modifiers);
    QWidget* expected = c.goesTo > 0 ? static_cast<QWidget*>(after) : c.goesTo < 0 ? static_cast<QWidget*>(before) : grid;
    EXPECT_EQ(QApplication::focusWidget(), expected);
    if (c.goesTo == 0)
        EXPECT_NE(grid->currentIndex(), grid->model()->index(c.row, c.column)) << "the cell did not move";
}

INSTANTIATE_TEST_SUITE_P(
    , CellWalk,
    ::testing::Values(KeyCase{"tabInsideTheRows", 0, 2, Qt::Key_Tab, Qt::NoModifier, 0},
                      KeyCase{"tabOnTheLastCell", 1, 2, Qt::Key_Tab, Qt::NoModifier, 1},
                      KeyCase{"shiftTabInsideTheRows", 1, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0},
                      KeyCase{"shiftTabOnTheFirstCell", 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, -1},
                      KeyCase{"f6FromAnyCell", 0, 1, Qt::Key_F6, Qt::NoModifier, 1},
                      KeyCase{"shiftF6FromAnyCell", 1, 1, Qt::Key_F6, Qt::ShiftModifier, -1},
                      KeyCase{"ctrlTabFromAnyCell", 0, 0, Qt::Key_Tab, Qt::ControlModifier, 1},
                      KeyCase{"ctrlShiftTabFromAnyCell", 1, 2, Qt::Key_Backtab,
                              Qt::ControlModifier | Qt::ShiftModifier, -1},
                      KeyCase{"enterOnTheLastCellWalksOn", 1, 2, Qt::Key_Return, Qt::NoModifier, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Tab in the editor of the last cell keeps what was typed and goes on to the next control.
TEST_F(TypingGrid, tabFromTheLastCellsEditorKeepsTheTextAndLeaves) {
    focusCell(1, 1);
    grid->edit(grid->currentIndex());
    ASSERT_TRUE(grid->isEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("改过"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(grid->isEditing()) << "Tab inside the rows opens the next cell";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(rows.index(1, 1).data().toString(), QStringLiteral("改过"));
    EXPECT_EQ(rows.index(1, 2).data().toString(), QStringLiteral("9"));
}

// Shift+Tab from the first cell's editor goes back to the control before the grid.
TEST_F(TypingGrid, shiftTabFromTheFirstCellsEditorLeavesBackwards) {
    focusCell(0, 0);
    grid->edit(grid->currentIndex());
    ASSERT_TRUE(grid->isEditing());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// A grid of ticks that is not typed into (Qt's tables walk their cells by default) lets Tab go at once.
TEST(CellWalkOfAReadOnlyTable, tabLeavesFromAnyCell) {
    ui::InstallCellWalkExits();
    QWidget window;
    auto* table = new QTableWidget(4, 4, &window);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* after = new QPushButton(QStringLiteral("确定"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(table);
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), after); // the only other control
}

// In a tab of a tabbed area Ctrl+Tab leaves the grid: the tabbed area does not take it for its next tab.
TEST(CellWalkInATabbedArea, ctrlTabLeavesTheGridAndStaysOnTheTab) {
    ui::InstallCellWalkExits();
    QMdiArea area;
    area.setViewMode(QMdiArea::TabbedView);
    auto* other = new QWidget;
    area.addSubWindow(other);
    auto* note = new QWidget;
    auto* table = new QTableWidget(2, 2, note);
    auto* after = new QPushButton(QStringLiteral("保存"), note);
    auto* layout = new QVBoxLayout(note);
    layout->addWidget(table);
    layout->addWidget(after);
    QMdiSubWindow* sub = area.addSubWindow(note);
    area.resize(500, 400);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(table, Qt::Key_Control);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(area.activeSubWindow(), sub);
}

// The row the keys move to, and its editor, stand above the footer of a grid of more rows than it shows.
TEST_F(TypingGrid, theRowTheKeysReachIsAboveTheFooter) {
    setRowCount(40);
    ASSERT_GT(grid->footerHeight(), 0);
    focusCell(0, 1);
    for (int r = 0; r < 39; ++r)
        press(Qt::Key_Down);
    ASSERT_EQ(grid->currentIndex().row(), 39);
    const int room = grid->viewport()->height() - grid->footerHeight();
    EXPECT_LE(grid->visualRect(grid->currentIndex()).bottom(), room);
    EXPECT_GE(grid->visualRect(grid->currentIndex()).top(), 0);
    // Enter walks on to the next row's cells: each one typed above the footer.
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        grid->edit(grid->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(grid->isEditing());
        EXPECT_LE(editor->geometry().bottom(), room);
        press(Qt::Key_Escape);
    }
    // An added row, made current, is brought out too.
    setRowCount(41);
    grid->setCurrentIndex(grid->model()->index(40, 0));
    EXPECT_LE(grid->visualRect(grid->currentIndex()).bottom(), room);
}

} // namespace
