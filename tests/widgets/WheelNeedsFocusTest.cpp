/*
 * Checks who gets the wheel when it turns over a combo box, number box or spin box: the box or the
 * scrolled area around it. BoxWindow builds and shows a window full of such boxes, TurnWheel()
 * turns the wheel over the second one, and shown() reads the box's text before and after. The
 * parameterized test covers boxes without the focus inside an area, the last test focused boxes
 * and boxes outside any area.
 */
#include "platform/ui/WheelNeedsFocus.h"
#include "platform/ui/NumberBox.h"
#include "support/RealWheel.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kvxtest::TurnWheel;

namespace {

enum class Box { Combo, Number, Spin };
enum class Area { Grid, ScrolledForm, None };

QWidget* makeBox(Box kind) {
    switch (kind) {
    case Box::Combo: {
        auto* combo = new QComboBox;
        // The current entry has neighbours on both sides, so a step in either direction would
        // show.
        combo->addItems({"甲", "乙", "丙", "丁", "戊", "己"});
        combo->setCurrentIndex(2);
        return combo;
    }
    case Box::Number: {
        auto* number = new ui::NumberBox;
        number->setRange(0, 100);
        number->changeValue(5);
        return number;
    }
    case Box::Spin: {
        auto* spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(5);
        return spin;
    }
    }
    return nullptr;
}

// Gives one text for all kinds, so the tests compare boxes without knowing their values.
QString shown(QWidget* box) {
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    return qobject_cast<QAbstractSpinBox*>(box)->text();
}

// A window of 40 boxes of one kind, in a grid's cells, in a scrolled form or laid out bare.
struct BoxWindow {
    // Owns all the widgets through Qt's parenting; area and boxes only point into it and must not
    // outlive it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QAbstractScrollArea* area = nullptr;
    QList<QWidget*> boxes;

    BoxWindow(Box kind, Area where) {
        auto* layout = new QVBoxLayout(window.get());
        if (where == Area::Grid) {
            auto* grid = new QTableWidget(40, 2);
            for (int row = 0; row < 40; ++row) {
                grid->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
                boxes << makeBox(kind);
                grid->setCellWidget(row, 1, boxes.back());
            }
            area = grid;
        } else {
            auto* form = new QWidget;
            auto* column = new QVBoxLayout(form);
            // Forty boxes do not fit a window 300 high, so the area has something to scroll; three
            // are enough where nothing scrolls.
            for (int row = 0; row < (where == Area::None ? 3 : 40); ++row) {
                boxes << makeBox(kind);
                column->addWidget(boxes.back());
            }
            if (where == Area::ScrolledForm) {
                auto* scrolled = new QScrollArea;
                // The form is filled before this call, because a scroll area sizes its widget by
                // the size hint at this point.
                scrolled->setWidget(form);
                area = scrolled;
            } else {
                layout->addWidget(form);
            }
        }
        // Stays null for Area::None, so a test has to check it before asking for the scroll bar.
        if (area)
            layout->addWidget(area);
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

class WheelNeedsFocus : public ::testing::TestWithParam<std::tuple<Box, Area>> {
protected:
    void SetUp() override { ui::InstallWheelNeedsFocus(); }
};

// The wheel over a box that has no focus scrolls the list around it and leaves the box as it was.
TEST_P(WheelNeedsFocus, AWheelOverAnUnfocusedBoxScrollsTheArea) {
    const auto [kind, where] = GetParam();
    BoxWindow w(kind, where);
    QWidget* box = w.boxes[1];
    const QString before = shown(box);
    TurnWheel(box, 2);
    EXPECT_EQ(shown(box), before);
    EXPECT_FALSE(box->hasFocus());
    // The area starts at 0, so a greater value shows that the wheel reached it.
    EXPECT_GT(w.area->verticalScrollBar()->value(), 0);
    // Scrolling can bring another box under the pointer, so all of them are checked, not only the
    // one aimed at.
    for (QWidget* other : w.boxes)
        EXPECT_EQ(shown(other), before);
}

// Area::None is left out because the test reads the scroll bar of the area.
INSTANTIATE_TEST_SUITE_P(Boxes, WheelNeedsFocus,
                         ::testing::Combine(::testing::Values(Box::Combo, Box::Number, Box::Spin),
                                            ::testing::Values(Area::Grid, Area::ScrolledForm)));

// A box with the focus takes the wheel, in a list or not; a box outside any scrolled area keeps the wheel
// it always had.
TEST(WheelNeedsFocusRule, AFocusedBoxOrOneOutsideAnyAreaTakesTheWheel) {
    ui::InstallWheelNeedsFocus();
    // after is the text one step on: the combo goes from 丙 to 丁, the spin box from 5 down to 4.
    struct Case {
        Box kind;
        Area where;
        bool focused;
        QString after;
    } cases[] = {
        {Box::Combo, Area::Grid, true, "丁"},
        {Box::Spin, Area::ScrolledForm, true, "4"},
        {Box::Combo, Area::None, false, "丁"},
        {Box::Spin, Area::None, false, "4"},
    };
    for (const Case& c : cases) {
        BoxWindow w(c.kind, c.where);
        QWidget* box = w.boxes[1];
        if (c.focused)
            box->setFocus();
        TurnWheel(box, 1);
        EXPECT_EQ(shown(box), c.after) << int(c.kind) << int(c.where);
        // The box has used up the wheel, so the area must not move as well.
        if (w.area)
            EXPECT_EQ(w.area->verticalScrollBar()->value(), 0);
    }
}

} // namespace
