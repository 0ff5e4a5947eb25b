#include "platform/os/IdleTime.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(InputIdleTracker, EveryKeyOrMouseEventStartsTheIdleTimeAgain) {
    os::InputIdleTracker tracker;
    QObject target;
    const auto inputs = {QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::MouseMove};
    for (const QEvent::Type type : inputs) {
        QTest::qWait(30);
        ASSERT_GE(tracker.idleMilliseconds(), 30);
        if (type == QEvent::KeyPress) {
            QKeyEvent key(type, Qt::Key_A, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &key);
        } else {
            QMouseEvent mouse(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &mouse);
        }
        EXPECT_LT(tracker.idleMilliseconds(), 30) << int(type);
    }
}

TEST(InputIdleTracker, OtherEventsDoNotCount) {
    os::InputIdleTracker tracker;
    QObject target;
    QTest::qWait(30);
    QEvent paint(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&target, &paint);
    EXPECT_GE(tracker.idleMilliseconds(), 30);
}

} // namespace
