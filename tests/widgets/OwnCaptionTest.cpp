/*
 * Checks the caption strip that useOwnCaption() puts into a dialog in place of the window
 * manager's title bar. Both tests give the dialog its title, layout and fixed size first, call the
 * function, then show the dialog and examine the strip through the returned label. One follows the
 * window flags, the geometry and a change of title; the other clicks the strip's close button and
 * watches the dialog close.
 */
#include "platform/ui/OwnCaption.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(OwnCaption, TheWindowManagerDrawsNoTitleAndTheStripShowsTheTitleAboveTheClientArea) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("在线升级"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(16, 16, 16, 10);
    auto* button = new QPushButton(QStringLiteral("取消(&C)"), &dialog);
    layout->addWidget(button);
    layout->addStretch();
    dialog.setFixedSize(394, 481);
    QLabel* bar = ui::useOwnCaption(&dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    // Any of these hints left set could bring back a part of the system's title bar.
    for (const Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(hint)) << int(hint);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(bar->text(), QStringLiteral("在线升级"));
    EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(bar->width(), dialog.width());
    // The strip's height is added to the fixed 481, not taken out of it.
    EXPECT_EQ(dialog.size(), QSize(394, 481 + bar->height())) << "the client area keeps its size";
    // The 16 is the layout's top margin, now counted from the strip's lower edge.
    EXPECT_EQ(button->geometry().top(), bar->height() + 16);
    dialog.setWindowTitle(QStringLiteral("请填写您的公司或个人信息"));
    EXPECT_EQ(bar->text(), QStringLiteral("请填写您的公司或个人信息"));
}

TEST(OwnCaption, WithACloseButtonTheStripEndsInAButtonThatClosesTheDialogAsTheWindowManagerWould) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("关于我们"));
    new QVBoxLayout(&dialog);
    dialog.setFixedSize(546, 358);
    int closeEvents = 0;
    // Sees each close event before the dialog does and returns false, so the dialog still handles
    // it and closes.
    struct CloseCounter : QObject {
        int* count;
        explicit CloseCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close)
                ++*count;
            return false;
        }
    } counter(&closeEvents);
    dialog.installEventFilter(&counter);
    QLabel* bar = ui::useOwnCaption(&dialog, ui::CaptionButtons::Close);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowTitleHint)) << "no title bar of the window manager";
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* close = bar->findChild<QToolButton*>(QStringLiteral("CaptionClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(bar->rect().contains(close->geometry()));
    // The button's left edge must lie in the right half of the strip.
    EXPECT_GT(close->geometry().left(), bar->width() / 2);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closeEvents, 1) << "the same close event as the window manager's close";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
