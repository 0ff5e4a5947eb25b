#pragma once

#include <QString>
#include <QVariant>

// The rules by which report expressions read and combine values.
namespace report::value {

bool isNumber(const QVariant& v);
// A number, a bool (1/0), a numeric text or null (0); ok is false for anything else.
double toNumber(const QVariant& v, bool* ok = nullptr);
// Numbers in their shortest form (3, 2.5), dates "yyyy-MM-dd", date-times "yyyy-MM-dd hh:mm:ss", null "".
QString toText(const QVariant& v);
// True for true, a non-zero number and the texts "1", "true", "yes", "是" (any case).
bool toBool(const QVariant& v);
// A date or date-time, also from its text; invalid when the value holds none.
QDateTime toDateTime(const QVariant& v);

// Numbers compare as numbers (a numeric text counts as a number beside a number), dates as dates, all else as
// text. Negative, zero or positive.
int compare(const QVariant& a, const QVariant& b);
// Two numbers (or a number and a numeric text) are added; otherwise the texts are joined.
QVariant add(const QVariant& a, const QVariant& b);

} // namespace report::value
