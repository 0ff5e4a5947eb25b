#pragma once

#include <QDate>
#include <QString>

// The calendar texts of the main window's status bar: the weekday and the date in the Chinese lunisolar
// calendar. The conversion covers the lunar years that begin in 1901 to 2099.

// The weekday name of the date, Sunday first: "星期天", "星期一" … "星期六".
QString WeekdayText(const QDate& date);

// The result of the last LunarFromSolar: the Gregorian year in which the lunar year began, the lunar month
// (1 to 12) and day (1 to 30). All three are 0 after a date outside the table.
inline int LunarYear = 0;
inline int LunarMonth = 0;
inline int LunarDay = 0;

// True for the dates the table covers: 1901-02-19 (the lunar New Year of 1901) to 2099-12-31.
bool LunarTableCovers(const QDate& date);

// Converts a Gregorian date, setting LunarYear, LunarMonth and LunarDay; true when the date lies in a leap
// month. A date the table does not cover sets all three to 0 and gives false.
bool LunarFromSolar(int year, int month, int day);

// "癸卯年(兔) 七月十四": stem and branch of the lunar year with its animal, then "闰" for a leap month, the
// month name, "月" and the day name. Empty for a date the table does not cover.
QString LunarDateText(const QDate& date);
// The lunar text of today.
QString LunarDateText();
