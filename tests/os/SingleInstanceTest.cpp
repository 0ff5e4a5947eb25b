#include "platform/os/SingleInstance.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString uniqueName() {
    return QStringLiteral("测试锁") + QUuid::createUuid().toString();
}

TEST(SingleInstanceTest, SecondHolderOfTheSameNameIsRefusedUntilTheFirstEnds) {
    const QString name = uniqueName();
    auto first = std::make_unique<os::SingleInstance>();
    ASSERT_TRUE(first->tryAcquire(name));
    os::SingleInstance second;
    EXPECT_FALSE(second.tryAcquire(name));
    first.reset();
    EXPECT_TRUE(second.tryAcquire(name));
}

TEST(SingleInstanceTest, DifferentNamesDoNotCollide) {
    os::SingleInstance a, b;
    EXPECT_TRUE(a.tryAcquire(uniqueName()));
    EXPECT_TRUE(b.tryAcquire(uniqueName()));
}

TEST(SingleInstanceTest, EmptyNameTakesNoLock) {
    os::SingleInstance a, b;
    EXPECT_TRUE(a.tryAcquire(QString()));
    EXPECT_TRUE(b.tryAcquire(QString()));
    EXPECT_FALSE(a.holdsLock());
}

} // namespace
