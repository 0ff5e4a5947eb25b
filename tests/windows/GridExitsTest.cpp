// The keyboard gets out of every grid: in every window, Tab from a grid's first cell and Shift+Tab from its
// last reach a control outside the grid within as many presses as the grid has cells; and the row of a note
// longer than the window, typed, stands above the grid's total; Alt+A adds a note's row while a cell is
// typed.
#include "EveryWindow.h"

#include "platform/ui/GridView.h"
#include "support/WindowManagerChild.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class GridExits : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override;
};

QString objectPathOf(const QWidget* widget) {
    QStringList names;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    return names.join(u'/');
}

// Presses the key from the grid's first (Tab) or last (Shift+Tab) cell until the focus leaves it; whether it
// did within a press for each cell and one more.
bool leaves(QAbstractItemView* view, bool forward) {
    QAbstractItemModel* model = view->model();
    view->setFocus(Qt::OtherFocusReason);
    if (model && model->rowCount() > 0 && model->columnCount() > 0)
        view->setCurrentIndex(forward ? model->index(0, 0)
                                      : model->index(model->rowCount() - 1, model->columnCount() - 1));
    const int presses = model ? model->rowCount() * model->columnCount() + 2 : 2;
    for (int i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != view && !view->isAncestorOf(focus)))
            return true;
        QTest::keyClick(focus, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
    }
    QWidget* focus = QApplication::focusWidget();
    return !focus || (focus != view && !view->isAncestorOf(focus));
}

void GridExits::look(QWidget* window) {
    QWidget* top = window->window();
    QApplication::setActiveWindow(top);
    if (!QTest::qWaitForWindowActive(top))
        return;
    QStringList kept;
    kvxtest::ForEveryPage(window, [&] {
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || view->focusPolicy() == Qt::NoFocus || !view->isEnabled())
                continue;
            for (const bool forward : {true, false})
                if (!leaves(view, forward))
                    kept << objectPathOf(view) +
                                (forward ? QStringLiteral(" (Tab)") : QStringLiteral(" (Shift+Tab)"));
        }
    });
    kept.removeDuplicates();
    EXPECT_TRUE(kept.isEmpty()) << "the keys stay in " << kept.join(QStringLiteral(", ")).toStdString();
}

TEST_P(GridExits, tabAndShiftTabGoFromEveryGridToAControlOutsideIt) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, GridExits, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

using NoteRows = kvxtest::RunningProgram;

// Row after row added past what the window shows, the row typed into and its editor stand above the total.
TEST_F(NoteRows, theRowTypedStandsAboveTheTotalWhenTheNoteIsLongerThanTheWindow) {
    ASSERT_TRUE(reach({QStringLiteral("B_Y_NewShd")}, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        auto* grid = window->findChild<ui::GridView*>(QStringLiteral("cxGDBTV_D1"));
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->footerHeight(), 0);
        grid->setFocus();
        int shownRows = 0;
        for (int i = 0; i < 30; ++i) {
            // 添加(A), by its key on whatever has the focus: the grid, then the open cell's editor.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == i + 1; }, 2000))
                << "Alt+A added no row " << i + 1;
            const QModelIndex current = grid->currentIndex();
            ASSERT_EQ(current.row(), i);
            const int room = grid->viewport()->height() - grid->footerHeight();
            if (grid->visualRect(grid->model()->index(0, 0)).top() >= 0)
                shownRows = current.row() + 1;
            EXPECT_LE(grid->visualRect(current).bottom(), room) << "row " << current.row() + 1;
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(grid->isEditing()) << "row " << current.row() + 1;
            EXPECT_LE(editor->mapTo(grid->viewport(), QPoint(0, editor->height())).y(), room)
                << "the editor of row " << current.row() + 1 << " lies under the total";
        }
        EXPECT_LT(shownRows, 30) << "the rows never went past the window";
    }));
}

// Typing in a row's cell, Alt+A pressed on the keyboard (through the window system) adds the next row and
// opens its first cell; what was typed stays in the row before. The button's key clicks it a moment later
// (the button is shown pressed first), so the test waits for the row.
TEST_F(NoteRows, altAWhileACellIsTypedAddsARowAndKeepsWhatWasTyped) {
    KVX_UNDER_WINDOW_MANAGER();
    ASSERT_TRUE(reach({QStringLiteral("B_Y_NewShd")}, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        auto* grid = window->findChild<ui::GridView*>(QStringLiteral("cxGDBTV_D1"));
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        const auto pressAltA = [&](int rows) {
            EXPECT_TRUE(kvxtest::pressSystemKeys(QStringLiteral("alt+a")));
            return QTest::qWaitFor([&] { return grid->model()->rowCount() == rows; }, 2000);
        };
        ASSERT_TRUE(pressAltA(1)) << "Alt+A added no row from the grid";
        ASSERT_TRUE(grid->isEditing());
        const QString code = grid->model()->headerData(0, Qt::Horizontal).toString();
        ASSERT_TRUE(kvxtest::typeSystemText(QStringLiteral("xy7")));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor && editor->text() == QStringLiteral("xy7");
        })) << "the typing reached no cell editor";
        ASSERT_TRUE(pressAltA(2)) << "Alt+A added no row while the cell " << code.toStdString()
                                  << " was typed";
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("xy7"));
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_TRUE(grid->isEditing()) << "the new row's first cell is not open for typing";
    }));
}

} // namespace
