#pragma once

#include "core/SqlText.h"

#include <QDate>
#include <QString>
#include <optional>

// The date-tree periods of the query lists as ranges of days, so that a list over a date column with an
// index reads only the rows of the period. The same rows as PeriodCondition's datediff conditions: a week
// starts on Sunday, "上月" of January is December of the year before.

// The days of a period keyword ("今日", "上周", "上月", "去年", ...) seen from today: first day included,
// end day excluded. No range for a keyword that is not a period ("已作废", "全部").
struct DayRange {
    QDate first;
    QDate end;
};
std::optional<DayRange> PeriodDays(const QString& keyword, const QDate& today);

// "column>=? and column<?" over the days of a period; any other keyword gives PeriodCondition's condition
// (the note states, "1=1"). The column is a name of the program's own.
SqlCondition PeriodRangeCondition(const QString& keyword, const QString& dateColumn,
                                  const QDate& today = QDate::currentDate());
