// A sighted keyboard user sees where the focus is: each control of the ribbon draws itself otherwise when it
// has the focus, and a grid the operator types into shows its current cell, not only its row.
#include "RunningProgram.h"

#include "platform/ui/GridView.h"
#include "platform/ui/Ribbon.h"
#include "shell/Main.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

using FocusShown = kvxtest::RunningProgram;

QImage picture(QWidget* widget) {
    QTest::qWait(30);
    return widget->grab().toImage();
}

// The share of a cell's edge (its outer two pixels all round) drawn otherwise in the second picture.
double changedEdge(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 0;
    int edge = 0, changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (x >= 2 && y >= 2 && x < a.width() - 2 && y < a.height() - 2)
                continue;
            ++edge;
            changed += a.pixel(x, y) != b.pixel(x, y);
        }
    return edge ? double(changed) / edge : 0;
}

// The widget drawn without the focus (it is on another control) and then with it, by keys.
bool drawsItsFocus(QWidget* widget, QWidget* elsewhere) {
    elsewhere->setFocus(Qt::TabFocusReason);
    const QImage without = picture(widget);
    widget->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != widget)
        return false;
    return picture(widget) != without;
}

TEST_F(FocusShown, theRibbonsApplicationButtonTabsAndButtonsDrawTheFocus) {
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ui::Ribbon* ribbon = main->dxRibbon1;
    auto* tabs = ribbon->findChild<QTabBar*>(QStringLiteral("RibbonTabs"));
    ASSERT_NE(tabs, nullptr);
    const QList<QToolButton*> buttons = ribbon->buttons(ribbon->currentTab());
    ASSERT_GE(buttons.size(), 2);
    EXPECT_TRUE(drawsItsFocus(ribbon->applicationButton(), tabs)) << "系统";
    EXPECT_TRUE(drawsItsFocus(tabs, ribbon->applicationButton())) << "the tabs";
    EXPECT_TRUE(drawsItsFocus(buttons[0], buttons[1])) << buttons[0]->text().toStdString();
}

// 系统设置's grid, with the focus its opening gave it: moving the current cell along the row, whose
// selection stays, frames the cell it comes to.
TEST_F(FocusShown, theSystemSettingsGridShowsItsCurrentCell) {
    ASSERT_TRUE(reach({QStringLiteral("B_S_SysSet")}, [&](QWidget* window) {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QList<ui::GridView*> grids;
        for (ui::GridView* grid : window->findChildren<ui::GridView*>())
            if (grid->isVisible() && grid->isEditable() && grid->model()->rowCount() > 0 &&
                grid->model()->columnCount() > 1)
                grids << grid;
        ASSERT_FALSE(grids.isEmpty());
        for (ui::GridView* grid : grids) {
            // The focus as the window's opening gave it, not by Tab: the cursor keys then move the cell.
            grid->setFocus(Qt::ActiveWindowFocusReason);
            window->setAttribute(Qt::WA_KeyboardFocusChange, false);
            grid->setCurrentIndex(grid->model()->index(0, 0));
            grid->selectRow(0);
            QTest::qWait(30);
            const QRect cell = grid->visualRect(grid->model()->index(0, 1));
            const QImage plain = grid->viewport()->grab(cell).toImage();
            grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 1),
                                                    QItemSelectionModel::NoUpdate);
            QTest::qWait(30);
            EXPECT_GE(changedEdge(plain, grid->viewport()->grab(cell).toImage()), 0.5)
                << grid->objectName().toStdString() << ": the current cell has no frame of its own";
        }
    }));
}

} // namespace
