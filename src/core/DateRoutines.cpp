#include "core/DateRoutines.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

const char* const DateForms[] = {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d"};
const char* const TimeForms[] = {"", " h:m", " h:m:s"};

bool allDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Year, month and day as text, by the length of the number; empty parts for any other length.
struct DateParts {
    QString year, month, day;
};

DateParts idNumberParts(const QString& number) {
    if (number.size() == 15)
        return {QStringLiteral("19") + number.mid(6, 2), number.mid(8, 2), number.mid(10, 2)};
    if (number.size() == 18)
        return {number.mid(6, 4), number.mid(10, 2), number.mid(12, 2)};
    return {};
}

// A date of the years 1 to 9999 only: the date parser also reads negative years.
QDateTime readDateTime(const QString& text) {
    for (const char* date : DateForms) {
        for (const char* time : TimeForms) {
            const QDateTime value = QDateTime::fromString(text, QLatin1String(date) + QLatin1String(time));
            if (value.isValid() && value.date().year() >= 1 && value.date().year() <= 9999)
                return value;
        }
    }
    return {};
}

// The digits of text from pos up to a character that is no digit: at least 1, at most `most`.
bool readDigits(const QString& text, qsizetype& pos, int most, int* value) {
    int n = 0, digits = 0;
    for (; pos < text.size() && digits < most && text[pos] >= u'0' && text[pos] <= u'9'; ++pos, ++digits)
        n = n * 10 + (text[pos].unicode() - u'0');
    *value = n;
    return digits > 0;
}

// "yyyy-M-d", the form cells mostly hold, read without the date parser; an invalid QDate for anything else.
QDate readPlainDate(const QString& text) {
    qsizetype pos = 0;
    int y = 0, m = 0, d = 0;
    if (!readDigits(text, pos, 4, &y) || pos != 4 || pos >= text.size() || text[pos++] != u'-' ||
        !readDigits(text, pos, 2, &m) || pos >= text.size() || text[pos++] != u'-' ||
        !readDigits(text, pos, 2, &d) || pos != text.size())
        return {};
    return QDate(y, m, d);
}

// A date alone, read without the local time zone (no time of day can fall into a clock change).
QDate readDate(const QString& text) {
    if (const QDate date = readPlainDate(text); date.isValid() && date.year() >= 1)
        return date;
    for (const char* form : DateForms) {
        const QDate date = QDate::fromString(text, QLatin1String(form));
        if (date.isValid() && date.year() >= 1 && date.year() <= 9999)
            return date;
    }
    return {};
}

bool isDateMode(int mode) {
    return mode == 0 || mode == 2 || mode == 3;
}

} // namespace

QString BirthDateFromIdNumber(const QString& idNumber) {
    const DateParts parts = idNumberParts(idNumber);
    if (!allDigits(parts.year) || !allDigits(parts.month) || !allDigits(parts.day))
        return {};
    const QDate date(parts.year.toInt(), parts.month.toInt(), parts.day.toInt());
    return date.isValid() ? date.toString(DateFormat) : QString();
}

QString NormalizeDateText(int mode, const QString& text) {
    const QString trimmed = text.trimmed();
    if (const QDate date = readDate(trimmed); date.isValid())
        return isDateMode(mode) ? date.toString(DateFormat)
                                : date.toString(DateFormat) + QStringLiteral(" 00:00:00");
    const QDateTime value = readDateTime(trimmed);
    if (!value.isValid())
        return mode == 2 ? QDate::currentDate().toString(DateFormat) : QString();
    return value.toString(isDateMode(mode) ? DateFormat : DateTimeFormat);
}

QString NowText() {
    thread_local qint64 second = -1;
    thread_local QString text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(DateTimeFormat);
        second = now;
    }
    return text;
}

QString TodayText() {
    return NowText().left(10);
}
