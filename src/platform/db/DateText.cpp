#include "platform/db/DateText.h"

namespace db {

namespace {

// Reads 1..maxDigits digits at pos; false when there is none.
bool readNumber(std::string_view s, size_t& pos, int maxDigits, int* out) {
    int n = 0;
    int digits = 0;
    while (pos < s.size() && digits < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        n = n * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    *out = n;
    return digits > 0;
}

bool expect(std::string_view s, size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool readDate(std::string_view s, size_t& pos, QDate* date) {
    int y = 0, m = 0, d = 0;
    if (!readNumber(s, pos, 4, &y) || pos != 4)
        return false;
    const char sep = pos < s.size() ? s[pos] : 0;
    if (sep != '-' && sep != '/')
        return false;
    ++pos;
    if (!readNumber(s, pos, 2, &m) || !expect(s, pos, sep) || !readNumber(s, pos, 2, &d))
        return false;
    *date = QDate(y, m, d);
    return date->isValid();
}

bool readTime(std::string_view s, size_t& pos, QTime* time) {
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (!readNumber(s, pos, 2, &h) || !expect(s, pos, ':') || !readNumber(s, pos, 2, &mi))
        return false;
    if (expect(s, pos, ':')) {
        if (!readNumber(s, pos, 2, &sec))
            return false;
        if (expect(s, pos, '.')) {
            const size_t start = pos;
            if (!readNumber(s, pos, 3, &ms))
                return false;
            for (size_t i = pos - start; i < 3; ++i)
                ms *= 10;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
                ++pos;
        }
    }
    *time = QTime(h, mi, sec, ms);
    return time->isValid();
}

} // namespace

bool parseDateText(std::string_view text, QDate* date, QTime* time) {
    size_t pos = 0;
    QDate d;
    QTime t(0, 0);
    if (!readDate(text, pos, &d))
        return false;
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T')
            return false;
        ++pos;
        if (!readTime(text, pos, &t) || pos != text.size())
            return false;
    }
    *date = d;
    if (time)
        *time = t;
    return true;
}

bool parseDateText(const QString& text, QDate* date, QTime* time) {
    const QByteArray latin = text.trimmed().toLatin1();
    return parseDateText(std::string_view(latin.constData(), size_t(latin.size())), date, time);
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString dateTimeText(const QDateTime& dateTime) {
    return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace db
