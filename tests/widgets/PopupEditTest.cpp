/*
 * Checks two habits of PopupEdit: a double click that empties the box, its tag and any open panel,
 * and a drop-down button that shows only while a panel is set. Clearing has to be switched on and
 * needs an enabled box.
 */
#include "platform/ui/PopupEdit.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(PopupEditClear, ADoubleClickEmptiesAClearableBox) {
    ui::PopupEdit box;
    box.setPlaceholderText("pick or double-click to clear");
    box.show();
    box.setText("华东");
    box.setTag(7);
    QSignalSpy cleared(&box, &ui::PopupEdit::cleared);
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.text(), "华东"); // not clearable by default
    EXPECT_EQ(box.tag(), 7);
    box.setClearOnDoubleClick(true);
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.tag(), 0);
    // The double click made before clearing was switched on must not have signalled.
    EXPECT_EQ(cleared.count(), 1);
    box.setText("华南");
    box.setTag(3);
    // Clearing is still switched on here, so only the disabled state can keep the tag at 3.
    box.setEnabled(false);
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.tag(), 3);
}

TEST(PopupEditClear, ADoubleClickClosesTheOpenPanel) {
    QWidget window;
    auto* box = new ui::PopupEdit(&window);
    box->setClearOnDoubleClick(true);
    QWidget panel;
    panel.resize(100, 80);
    box->setPopupPanel(&panel);
    window.show();
    box->dropDown();
    ASSERT_TRUE(box->isDroppedDown());
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isDroppedDown());
}

// The box as seen: whether a drop-down button shows at its end.
bool showsDropDownButton(const ui::PopupEdit& box) {
    // isVisibleTo() asks whether the button would show along with the box, apart from the state of
    // the window.
    for (const QToolButton* button : box.findChildren<QToolButton*>())
        if (button->isVisibleTo(&box))
            return true;
    return false;
}

TEST(PopupEditButton, ShowsOnlyWhileTheBoxHasAPanelToOpen) {
    QWidget window;
    auto* box = new ui::PopupEdit(&window);
    window.show();
    EXPECT_FALSE(showsDropDownButton(*box));
    QWidget panel;
    box->setPopupPanel(&panel);
    EXPECT_TRUE(showsDropDownButton(*box));
    box->setPopupPanel(nullptr);
    EXPECT_FALSE(showsDropDownButton(*box));
    // With the panel taken away, the key must not open the former one.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
