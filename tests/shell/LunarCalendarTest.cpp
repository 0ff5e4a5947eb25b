#include "shell/LunarCalendar.h"

#include <gtest/gtest.h>

namespace {

struct LunarCase {
    const char* name;
    QDate date;
    const char* text;
};

class LunarText : public ::testing::TestWithParam<LunarCase> {};

TEST_P(LunarText, DateGivesItsLunarText) {
    EXPECT_EQ(LunarDateText(GetParam().date), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Dates, LunarText,
    ::testing::Values(
        LunarCase{"last_day_before_a_new_year", QDate(2023, 1, 21), "壬寅年(虎) 腊月三十"},
        LunarCase{"new_year", QDate(2023, 1, 22), "癸卯年(兔) 正月初一"},
        LunarCase{"regular_month_before_its_leap_month", QDate(2023, 2, 20), "癸卯年(兔) 二月初一"},
        LunarCase{"last_day_of_the_regular_month", QDate(2023, 3, 21), "癸卯年(兔) 二月三十"},
        LunarCase{"first_day_of_a_leap_month", QDate(2023, 3, 22), "癸卯年(兔) 闰二月初一"},
        LunarCase{"last_day_of_a_leap_month", QDate(2023, 4, 19), "癸卯年(兔) 闰二月廿九"},
        LunarCase{"month_after_a_leap_month", QDate(2023, 4, 20), "癸卯年(兔) 三月初一"},
        LunarCase{"status_bar_example", QDate(2023, 8, 29), "癸卯年(兔) 七月十四"},
        LunarCase{"new_years_eve_in_the_previous_lunar_year", QDate(2024, 2, 9), "癸卯年(兔) 腊月三十"},
        LunarCase{"year_of_the_dragon", QDate(2024, 2, 10), "甲辰年(龙) 正月初一"},
        LunarCase{"leap_day_of_2000", QDate(2000, 2, 29), "庚辰年(龙) 正月廿五"},
        LunarCase{"last_day_of_third_month_2025", QDate(2025, 4, 27), "乙巳年(蛇) 三月三十"},
        LunarCase{"first_day_of_fourth_month_2025", QDate(2025, 4, 28), "乙巳年(蛇) 四月初一"},
        LunarCase{"leap_sixth_month_2025", QDate(2025, 7, 25), "乙巳年(蛇) 闰六月初一"},
        LunarCase{"new_years_eve_of_a_short_twelfth_month", QDate(2026, 2, 16), "乙巳年(蛇) 腊月廿九"},
        LunarCase{"year_of_the_horse", QDate(2026, 2, 17), "丙午年(马) 正月初一"},
        LunarCase{"first_date_of_the_table", QDate(1901, 2, 19), "辛丑年(牛) 正月初一"},
        LunarCase{"last_date_of_the_table", QDate(2099, 12, 31), "己未年(羊) 冬月二十"},
        LunarCase{"day_before_the_table", QDate(1901, 2, 18), ""},
        LunarCase{"day_after_the_table", QDate(2100, 1, 1), ""}, LunarCase{"invalid_date", QDate(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LunarFromSolar, SetsTheResultValuesAndReportsTheLeapMonth) {
    EXPECT_TRUE(LunarFromSolar(2023, 3, 22));
    EXPECT_EQ(LunarYear, 2023);
    EXPECT_EQ(LunarMonth, 2);
    EXPECT_EQ(LunarDay, 1);
    EXPECT_FALSE(LunarFromSolar(2024, 2, 9));
    EXPECT_EQ(LunarYear, 2023);
    EXPECT_EQ(LunarMonth, 12);
    EXPECT_EQ(LunarDay, 30);
}

TEST(LunarFromSolar, DateOutsideTheTableGivesNoResult) {
    LunarFromSolar(2023, 8, 29);
    EXPECT_FALSE(LunarFromSolar(1901, 1, 1));
    EXPECT_EQ(LunarYear, 0);
    EXPECT_EQ(LunarMonth, 0);
    EXPECT_EQ(LunarDay, 0);
}

struct LunarDate {
    int year, month, day;
    bool leap;
};

LunarDate lunarOf(const QDate& d) {
    const bool leap = LunarFromSolar(d.year(), d.month(), d.day());
    return {LunarYear, LunarMonth, LunarDay, leap};
}

// Every day of the table follows the day before it: the next day of the month, or the first day of the next
// month (a leap month after its namesake, the New Year after the twelfth month) after a 29th or 30th. This
// holds only when each year's month lengths add up to the distance to the next New Year.
TEST(LunarFromSolar, EveryDayOfTheTableFollowsTheDayBefore) {
    LunarDate previous = lunarOf(QDate(1901, 2, 19));
    for (QDate d(1901, 2, 20); d <= QDate(2099, 12, 31); d = d.addDays(1)) {
        const LunarDate now = lunarOf(d);
        const bool sameMonth = now.year == previous.year && now.month == previous.month &&
                               now.leap == previous.leap && now.day == previous.day + 1;
        const bool nextMonth =
            now.day == 1 && (previous.day == 29 || previous.day == 30) &&
            ((now.year == previous.year && now.month == previous.month && now.leap && !previous.leap) ||
             (now.year == previous.year && now.month == previous.month + 1 && !now.leap) ||
             (now.year == previous.year + 1 && now.month == 1 && previous.month == 12 && !now.leap &&
              !previous.leap));
        ASSERT_TRUE(sameMonth || nextMonth) << d.toString(Qt::ISODate).toStdString();
        previous = now;
    }
}

TEST(WeekdayText, SundayIsXingqitian) {
    EXPECT_EQ(WeekdayText(QDate(2023, 8, 27)), QStringLiteral("星期天"));
    EXPECT_EQ(WeekdayText(QDate(2023, 8, 29)), QStringLiteral("星期二"));
    EXPECT_EQ(WeekdayText(QDate(2023, 9, 2)), QStringLiteral("星期六"));
}

} // namespace
