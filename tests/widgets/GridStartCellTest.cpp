// The first current cell of a grid the operator types into takes typing: a settings grid entered by the keys
// starts on the value beside the read-only name; a click keeps the cell clicked.
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GridStartCell : public ::testing::Test {
protected:
    QStandardItemModel rows{3, 2};
    ui::GridView grid;

    void SetUp() override {
        rows.setHorizontalHeaderLabels({"name", "value"});
        ui::GridColumn name;
        name.field = QStringLiteral("name");
        name.caption = QStringLiteral("功能名称");
        name.readOnly = true;
        ui::GridColumn value;
        value.field = QStringLiteral("value");
        value.caption = QStringLiteral("值");
        grid.setSourceModel(&rows);
        grid.setColumnConfig({{name, value}});
        grid.setEditable(true);
        grid.resize(400, 200);
        grid.show();
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        // No button is held from an earlier test: a press keeps the cell it presses.
        if (QApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(grid.viewport(), QApplication::mouseButtons() & Qt::LeftButton
                                                     ? Qt::LeftButton
                                                     : Qt::RightButton);
        grid.selectionModel()->clear();
    }
};

TEST_F(GridStartCell, theKeysEnterOnTheFirstCellThatTakesTyping) {
    grid.clearFocus();
    grid.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(grid.currentIndex().isValid());
    EXPECT_EQ(grid.currentIndex().column(), 1);
    // What is typed opens the value's editor.
    QTest::keyClicks(&grid, QStringLiteral("7"));
    EXPECT_TRUE(grid.isEditing());
}

TEST_F(GridStartCell, aMovedCurrentCellStaysWhereTheKeysTookIt) {
    grid.setCurrentIndex(grid.model()->index(1, 1));
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0));
}

} // namespace

namespace {

// A grid without rows shows that it has the focus: its rows' room is framed.
TEST(EmptyGridFocus, isDrawnOnTheRowsRoom) {
    QWidget window;
    auto* grid = new ui::GridView(&window);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    grid->resize(300, 200);
    other->move(0, 210);
    QStandardItemModel none(0, 2);
    grid->setSourceModel(&none);
    ui::GridColumn a;
    a.field = QStringLiteral("a");
    grid->setColumnConfig({{a}});
    window.resize(300, 240);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QCoreApplication::processEvents();
    const QImage without = grid->viewport()->grab().toImage();
    grid->setFocus();
    QCoreApplication::processEvents();
    EXPECT_NE(grid->viewport()->grab().toImage(), without) << "the focus is not drawn";
}

} // namespace
