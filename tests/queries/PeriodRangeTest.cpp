/*
 * Checks how a period keyword such as 今日 or 上周 becomes a half-open range of days, the first day
 * included and the end excluded. Fixed pairs of keyword and today pin the dates, another test pins
 * the SQL text with its bound values, and the last runs the condition in the database beside
 * datediff over a generated list of days. Wherever dates are compared, today is passed in, so no
 * result depends on the clock.
 */
#include "queries/PeriodRange.h"
#include "SaleQueryFixture.h"

namespace {

// `end` is the first day after the period: 今日 on 2026-12-16 runs from 2026-12-16 to 2026-12-17.
struct RangeCase {
    const char* keyword;
    QDate today;
    QDate first;
    QDate end;
    // GoogleTest finds this friend by argument-dependent lookup and names a failing case with it;
    // without it the parameter would be printed as raw bytes.
    friend void PrintTo(const RangeCase& c, std::ostream* out) {
        *out << c.keyword << " " << c.today.toString(Qt::ISODate).toStdString();
    }
};

class PeriodDaysTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PeriodDaysTest, giveTheDaysOfTheNode) {
    const RangeCase& c = GetParam();
    const auto days = PeriodDays(QString::fromUtf8(c.keyword), c.today);
    // Stops here for an unknown keyword, because the lines below dereference the optional.
    ASSERT_TRUE(days.has_value());
    EXPECT_EQ(days->first, c.first);
    EXPECT_EQ(days->end, c.end);
}

// 2026-12-16 is a Wednesday, 2026-12-13 a Sunday, 2026-12-19 a Saturday.
INSTANTIATE_TEST_SUITE_P(
    Nodes, PeriodDaysTest,
    ::testing::Values(RangeCase{"今日", QDate(2026, 12, 16), QDate(2026, 12, 16), QDate(2026, 12, 17)},
                      RangeCase{"昨日", QDate(2027, 1, 1), QDate(2026, 12, 31), QDate(2027, 1, 1)},
                      RangeCase{"本周", QDate(2026, 12, 16), QDate(2026, 12, 13), QDate(2026, 12, 20)},
                      RangeCase{"本周", QDate(2026, 12, 13), QDate(2026, 12, 13), QDate(2026, 12, 20)},
                      RangeCase{"本周", QDate(2026, 12, 19), QDate(2026, 12, 13), QDate(2026, 12, 20)},
                      RangeCase{"上周", QDate(2026, 12, 13), QDate(2026, 12, 6), QDate(2026, 12, 13)},
                      RangeCase{"本月", QDate(2024, 2, 29), QDate(2024, 2, 1), QDate(2024, 3, 1)},
                      RangeCase{"上月", QDate(2027, 1, 10), QDate(2026, 12, 1), QDate(2027, 1, 1)},
                      RangeCase{"上月", QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 3, 1)},
                      RangeCase{"今年", QDate(2026, 12, 16), QDate(2026, 1, 1), QDate(2027, 1, 1)},
                      RangeCase{"去年", QDate(2026, 1, 1), QDate(2025, 1, 1), QDate(2026, 1, 1)}));

TEST(PeriodRangeCondition, boundsTheColumnOrKeepsTheStateConditions) {
    // 2026-12-16 is a Wednesday in the week that began on Sunday the 13th, so the week before runs
    // from the 6th up to, but not including, the 13th.
    const SqlCondition week = PeriodRangeCondition("上周", "a.billdate", QDate(2026, 12, 16));
    EXPECT_EQ(week.text(), QStringLiteral("a.billdate>=? and a.billdate<?"));
    EXPECT_EQ(week.values(), (QVariantList{"2026-12-06", "2026-12-13"}));
    EXPECT_EQ(PeriodRangeCondition("已作废", "billdate").text(), QStringLiteral("billstate=?"));
    EXPECT_EQ(PeriodRangeCondition("全部", "billdate").text(), QStringLiteral("1=1"));
    EXPECT_FALSE(PeriodDays("' or 1=1 --", QDate(2026, 1, 1)).has_value());
}

class PeriodRangeSql : public querytest::SaleQueryFixture {};

// Over every day from two years before to ten days after, the range holds exactly the days whose datediff
// from the fixed today is the node's (0 this period, 1 the one before), for each node.
TEST_F(PeriodRangeSql, holdsTheDaysOfTheDatediffConditions) {
    struct Node {
        const char* keyword;
        const char* interval;
        int back;
    };
    const Node nodes[] = {{"今日", "d", 0},    {"昨日", "d", 1},   {"本周", "ww", 0}, {"上周", "ww", 1},
                          {"本月", "m", 0},    {"上月", "m", 1},   {"本季", "q", 0},  {"上季", "q", 1},
                          {"今年", "yyyy", 0}, {"去年", "yyyy", 1}};
    // These days sit on the edges: a Sunday and a Saturday for the weeks, New Year's Day, a leap
    // day, and a 31st whose previous month is shorter.
    for (const QDate today :
         {QDate(2026, 12, 16), QDate(2026, 12, 13), QDate(2026, 12, 19), QDate(2027, 1, 10),
          QDate(2027, 1, 1), QDate(2024, 2, 29), QDate(2025, 3, 31)}) {
        const QString t = today.toString(Qt::ISODate);
        for (const Node& n : nodes) {
            const SqlCondition range = PeriodRangeCondition(QString::fromUtf8(n.keyword), "x", today);
            // Both sides of `<>` are truth values, so the count is the number of days on which the
            // two rules disagree. The values follow the order of the placeholders: two for the
            // list of days, those of the range, then the three of the datediff.
            const qint64 wrong = scalar(
                "with recursive d(x) as (select date(?,'-800 days') union all select date(x,'+1 day') from d "
                "where x<date(?,'+10 days')) select count(*) from d where (" +
                    range.text() + ")<>(datediff(?,x,?)=?)",
                QVariantList{t, t} + range.values() + QVariantList{n.interval, t, n.back});
            EXPECT_EQ(wrong, 0) << n.keyword << " " << t.toStdString();
        }
    }
}

} // namespace
