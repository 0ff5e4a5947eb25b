#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <string_view>

namespace db {

// Reads the date texts the database holds: "yyyy-mm-dd" (month and day may have one digit, "/" may stand for
// "-"), optionally followed by " " or "T" and "hh:mm", "hh:mm:ss" or "hh:mm:ss.zzz". False for anything else.
bool parseDateText(std::string_view text, QDate* date, QTime* time = nullptr);

// The same for UTF-16 text.
bool parseDateText(const QString& text, QDate* date, QTime* time = nullptr);

QString dateText(const QDate& date);
QString dateTimeText(const QDateTime& dateTime);

} // namespace db
