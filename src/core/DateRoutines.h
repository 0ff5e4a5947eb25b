#pragma once

#include <QString>

// The birth date in a resident identity number, "yyyy-mm-dd": characters 7-12 of a 15-character number
// (the year after 1900), 7-14 of an 18-character one. Any other length or an invalid date gives "".
QString BirthDateFromIdNumber(const QString& idNumber);

// A cell text of the data import as a date: "yyyy-mm-dd" in modes 0, 2 and 3, "yyyy-mm-dd hh:mm:ss" in the
// others. Year-first dates with "-", "/" or "." are read, with an optional time h:m or h:m:s. A text that
// cannot be read gives today ("yyyy-mm-dd") in mode 2 and "" in the other modes.
QString NormalizeDateText(int mode, const QString& text);

// Now as "yyyy-MM-dd hh:mm:ss" and today as "yyyy-MM-dd", local time. The text is made once per second
// (on each thread), as writers that stamp every record they write ask for it again and again.
QString NowText();
QString TodayText();
