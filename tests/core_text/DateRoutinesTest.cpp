/*
 * Checks three kinds of date text: the birth date taken from an ID number, cell text brought into
 * a standard form, and the stamp of the current time. The first two run from tables of named
 * cases, where an empty result stands for input that holds no valid date. The last is compared
 * with clock readings taken around the call.
 */
#include "core/DateRoutines.h"

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// PrintTo is a friend so that GoogleTest finds it through the argument type and reports the case
// by its name.
struct IdCase {
    const char* name;
    QString number;
    QString birthDate;
    friend void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }
};

class BirthDateOf : public testing::TestWithParam<IdCase> {};

// Both sides become std::string so that a failure prints readable text. A null and an empty
// QString compare equal this way.
TEST_P(BirthDateOf, IdNumber) {
    EXPECT_EQ(BirthDateFromIdNumber(GetParam().number).toStdString(), GetParam().birthDate.toStdString());
}

// Fifteen digits carry a two-digit year: 850307 after the first six digits gives 1985-03-07.
// Eighteen carry all four digits of it: 19900307 gives 1990-03-07. The date must also exist, so 29
// February passes for 2000 but not for 1900, which was no leap year.
INSTANTIATE_TEST_SUITE_P(
    Cases, BirthDateOf,
    testing::Values(
        IdCase{"fifteenDigits", QStringLiteral("110101850307123"), QStringLiteral("1985-03-07")},
        IdCase{"eighteenDigits", QStringLiteral("110101199003071234"), QStringLiteral("1990-03-07")},
        IdCase{"eighteenWithCheckX", QStringLiteral("11010120000229123X"), QStringLiteral("2000-02-29")},
        IdCase{"empty", QString(), QString()},
        IdCase{"seventeenDigits", QStringLiteral("11010119900307123"), QString()},
        IdCase{"monthThirteen", QStringLiteral("110101199013071234"), QString()},
        IdCase{"thirtiethFebruary", QStringLiteral("110101199002301234"), QString()},
        IdCase{"noLeapDay", QStringLiteral("110101190002291234"), QString()},
        IdCase{"lettersInTheDate", QStringLiteral("1101011990ab071234"), QString()},
        IdCase{"signInTheDate", QStringLiteral("110101+85030712"), QString()}),
    [](const testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

// A marker for the expected column, since the real date is not fixed when the cases are written.
const QString Today = QStringLiteral("today");

struct DateTextCase {
    const char* name;
    int mode;
    QString text;
    QString expected; // Today stands for the current date
    friend void PrintTo(const DateTextCase& c, std::ostream* os) { *os << c.name; }
};

class NormalizeDateTextOf : public testing::TestWithParam<DateTextCase> {};

TEST_P(NormalizeDateTextOf, CellText) {
    const DateTextCase& c = GetParam();
    // The marker is replaced while the test runs, not when the cases are built, which keeps the
    // expected date close in time to the call it is compared with.
    const QString expected =
        c.expected == Today ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : c.expected;
    EXPECT_EQ(NormalizeDateText(c.mode, c.text).toStdString(), expected.toStdString());
}

// In these cases modes 0, 2 and 3 give a date alone, while 1 and 4 add a time, with missing parts
// as zeros: "2023-8-9 7:08" in mode 1 becomes "2023-08-09 07:08:00". Unreadable text gives today
// in mode 2 and an empty text in modes 0 and 1. Years run from 1 to 9999; both ends are accepted,
// and 0, 10000 and negative years are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeDateTextOf,
    testing::Values(
        DateTextCase{"slashesShortParts", 2, QStringLiteral("2023/8/29"), QStringLiteral("2023-08-29")},
        DateTextCase{"isoDate", 2, QStringLiteral("2023-08-29"), QStringLiteral("2023-08-29")},
        DateTextCase{"dashesShortParts", 0, QStringLiteral("2023-8-9"), QStringLiteral("2023-08-09")},
        DateTextCase{"threeDigitMonthIsNoDate", 0, QStringLiteral("2023-008-09"), QString()},
        DateTextCase{"dashesThenTime", 1, QStringLiteral("2023-8-9 7:08"),
                     QStringLiteral("2023-08-09 07:08:00")},
        DateTextCase{"dotsAndBlanks", 3, QStringLiteral(" 2023.8.29 "), QStringLiteral("2023-08-29")},
        DateTextCase{"timeDroppedInDateMode", 0, QStringLiteral("2023-08-29 10:15:02"),
                     QStringLiteral("2023-08-29")},
        DateTextCase{"shortTime", 2, QStringLiteral("2023-8-29 9:05"), QStringLiteral("2023-08-29")},
        DateTextCase{"dateTimeMode", 1, QStringLiteral("2023-08-29 10:15:02"),
                     QStringLiteral("2023-08-29 10:15:02")},
        DateTextCase{"dateTimeModeMidnight", 4, QStringLiteral("2023/8/29"),
                     QStringLiteral("2023-08-29 00:00:00")},
        DateTextCase{"unreadableGivesTodayInMode2", 2, QStringLiteral("abc"), Today},
        DateTextCase{"emptyGivesTodayInMode2", 2, QString(), Today},
        DateTextCase{"invalidDayGivesTodayInMode2", 2, QStringLiteral("2023-02-30"), Today},
        DateTextCase{"unreadableGivesEmptyInMode0", 0, QStringLiteral("abc"), QString()},
        DateTextCase{"unreadableGivesEmptyInMode1", 1, QStringLiteral("29.8.2023x"), QString()},
        DateTextCase{"negativeYearIsNoDate", 0, QStringLiteral("-2025-3-1"), QString()},
        DateTextCase{"negativeYearGivesTodayInMode2", 2, QStringLiteral("-2025-3-1"), Today},
        DateTextCase{"negativeYearWithTime", 1, QStringLiteral("-0001/12/31 10:00"), QString()},
        DateTextCase{"yearZeroIsNoDate", 0, QStringLiteral("0000-01-01"), QString()},
        DateTextCase{"fiveDigitYearIsNoDate", 0, QStringLiteral("10000-1-1"), QString()},
        DateTextCase{"firstYear", 0, QStringLiteral("0001-1-1"), QStringLiteral("0001-01-01")},
        DateTextCase{"lastYear", 1, QStringLiteral("9999.12.31 23:59:59"),
                     QStringLiteral("9999-12-31 23:59:59")}),
    [](const testing::TestParamInfo<DateTextCase>& info) { return std::string(info.param.name); });

// The stamp is the local time of this second, taken again once the second has passed.
TEST(NowTextTest, IsTheLocalTimeOfThisSecond) {
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // The stamp has no milliseconds and so may lie up to 999 ms before the clock. At 10:15:02.700
    // it reads 10:15:02, which is still later than the lower bound 10:15:01.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString now = NowText();
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime stamp = QDateTime::fromString(now, format);
    ASSERT_TRUE(stamp.isValid()) << now.toStdString();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(TodayText(), NowText().left(10));
    // Longer than one second, so the seconds in the text must have moved on; a stamp computed once
    // and kept would fail here.
    QThread::msleep(1100);
    EXPECT_GT(QDateTime::fromString(NowText(), format), stamp);
}

} // namespace
