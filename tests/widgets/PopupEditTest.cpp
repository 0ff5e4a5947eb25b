#include "platform/ui/PopupEdit.h"

#include <QSignalSpy>
#include <QTest>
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
    EXPECT_EQ(cleared.count(), 1);
    box.setText("华南");
    box.setTag(3);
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

} // namespace
