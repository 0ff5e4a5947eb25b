// The keyboard gets out of every grid: in every window, Tab from a grid's first cell and Shift+Tab from its
// last reach a control outside the grid within as many presses as the grid has cells; and the row of a note
// longer than the window, typed, stands above the grid's total.
#include "EveryWindow.h"

#include "platform/ui/GridView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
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
        auto* add = window->findChild<QAbstractButton*>(QStringLiteral("SpBtAdd"));
        ASSERT_NE(add, nullptr);
        int shownRows = 0;
        for (int i = 0; i < 30; ++i) {
            add->click(); // 添加(A)
            QCoreApplication::processEvents();
            const QModelIndex current = grid->currentIndex();
            ASSERT_EQ(current.row(), i) << "添加 added no row";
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

} // namespace
