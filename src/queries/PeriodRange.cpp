/*
 * Turns a period keyword into a half-open range of days and that range into an SQL condition.
 * PeriodDays looks the keyword up, finds the start of the current period and steps back from
 * there. A keyword it does not know is passed on to PeriodCondition.
 */
#include "queries/PeriodRange.h"

#include "shell/GridRoutines.h"

#include <QHash>

namespace {

enum class Unit { Day, Week, Month, Quarter, Year };

struct Period {
    Unit unit;
    int back; // 0 the current period, 1 the one before
};

QDate periodStart(Unit unit, const QDate& day) {
    switch (unit) {
    case Unit::Day:
        return day;
    case Unit::Week:
        // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0. A Wednesday goes back
        // 3 days, a Sunday none.
        return day.addDays(-(day.dayOfWeek() % 7)); // Sunday
    case Unit::Month:
        return QDate(day.year(), day.month(), 1);
    case Unit::Quarter:
        // Integer division finds the quarter: for November, 10 / 3 * 3 + 1 gives month 10.
        return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
    case Unit::Year:
        return QDate(day.year(), 1, 1);
    }
    return day;
}

QDate step(Unit unit, const QDate& start, int count) {
    switch (unit) {
    case Unit::Day:
        return start.addDays(count);
    case Unit::Week:
        return start.addDays(7 * count);
    case Unit::Month:
        return start.addMonths(count);
    case Unit::Quarter:
        return start.addMonths(3 * count);
    case Unit::Year:
        return start.addYears(count);
    }
    return start;
}

} // namespace

std::optional<DayRange> PeriodDays(const QString& keyword, const QDate& today) {
    static const QHash<QString, Period> periods = {{"今日", {Unit::Day, 0}},     {"昨日", {Unit::Day, 1}},
                                                   {"本周", {Unit::Week, 0}},    {"上周", {Unit::Week, 1}},
                                                   {"本月", {Unit::Month, 0}},   {"上月", {Unit::Month, 1}},
                                                   {"本季", {Unit::Quarter, 0}}, {"上季", {Unit::Quarter, 1}},
                                                   {"今年", {Unit::Year, 0}},    {"去年", {Unit::Year, 1}}};
    const auto it = periods.constFind(keyword);
    if (it == periods.cend())
        return std::nullopt;
    // Stepping from the period's start avoids shortened months. For "上月" on 31 March the start is
    // 1 March, one step back gives 1 February, and the end is 1 March.
    const QDate first = step(it->unit, periodStart(it->unit, today), -it->back);
    return DayRange{first, step(it->unit, first, 1)};
}

SqlCondition PeriodRangeCondition(const QString& keyword, const QString& dateColumn, const QDate& today) {
    const std::optional<DayRange> days = PeriodDays(keyword, today);
    if (!days)
        return PeriodCondition(keyword, dateColumn);
    const QString iso = QStringLiteral("yyyy-MM-dd");
    // The open end keeps rows with a time of day on the last day.
    return SqlCondition(QStringLiteral("%1>=? and %1<?").arg(dateColumn),
                        {days->first.toString(iso), days->end.toString(iso)});
}
