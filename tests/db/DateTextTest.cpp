#include "platform/db/DateText.h"

#include <gtest/gtest.h>

namespace {

// The stored forms are written by hand; they must be what Qt's formatting gives, at the ends of the range
// of four-digit years too, and Qt's own for what lies outside it.
TEST(DateTextTest, DatesAndDateTimesAreWrittenAsQtFormatsThem) {
    const QDate dates[] = {QDate(2025, 3, 9),  QDate(1, 1, 1),  QDate(999, 12, 31), QDate(9999, 12, 31),
                           QDate(10000, 1, 1), QDate(-5, 6, 7), QDate(2024, 2, 29), QDate()};
    const QTime times[] = {QTime(0, 0), QTime(8, 5, 7), QTime(23, 59, 59, 999), QTime(12, 0, 0, 500)};
    for (const QDate& d : dates) {
        EXPECT_EQ(db::dateText(d), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.toJulianDay();
        for (const QTime& t : times) {
            const QDateTime dt(d, t);
            EXPECT_EQ(db::dateTimeText(dt), dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                << d.toJulianDay() << " " << t.msecsSinceStartOfDay();
        }
    }
    EXPECT_EQ(db::dateText(QDate(2025, 3, 9)), "2025-03-09");
    EXPECT_EQ(db::dateTimeText(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5))), "0987-01-02 03:04:05");
    EXPECT_EQ(db::dateText(QDate()), "");
    EXPECT_EQ(db::dateTimeText(QDateTime()), "");
}

} // namespace
