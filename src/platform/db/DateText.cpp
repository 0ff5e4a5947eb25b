/*
 * Turns date text into QDate and QTime values and back by fixed patterns. The readers share one
 * position in the text: each moves it past what it took, and parseDateText accepts the text only
 * when nothing is left over. The caller's results are written once the whole text has passed, so a
 * refused text leaves them untouched. The writers fill a string of known length in place and leave
 * any date they cannot write that way to Qt's formatting.
 */
#include "platform/db/DateText.h"

namespace db {

namespace {

// Reads 1..maxDigits digits at pos; false when there is none.
bool readNumber(std::string_view s, size_t& pos, int maxDigits, int* out) {
    int n = 0;
    int digits = 0;
    // The limit keeps n far from overflow and leaves surplus digits in the text: of "2024-01-123"
    // the day reads 12, and parseDateText refuses the 3 that follows.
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
    // Works only from position 0: ending at 4 proves that the year had four digits, so "24-1-5" is
    // refused.
    if (!readNumber(s, pos, 4, &y) || pos != 4)
        return false;
    // The separator found here must come again after the month, so "2024/1/5" passes and
    // "2024/1-5" does not.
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
            // Scales a short fraction to milliseconds: ".5" reads 5 from one digit, and two rounds
            // make it 500.
            for (size_t i = pos - start; i < 3; ++i)
                ms *= 10;
            // Digits after the third are skipped, not rounded: ".1239" gives 123.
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
    // The view below points into this array, which therefore needs a name and must live until the
    // parse returns. Only this overload accepts white space around the text.
    const QByteArray latin = text.trimmed().toLatin1();
    return parseDateText(std::string_view(latin.constData(), size_t(latin.size())), date, time);
}

namespace {

// Writes n as `width` digits at out.
char16_t* putDigits(char16_t* out, int n, int width) {
    // Fills from the right, so short numbers get leading zeros: 7 in width 2 becomes "07".
    for (int i = width - 1; i >= 0; --i, n /= 10)
        out[i] = char16_t(u'0' + n % 10);
    return out + width;
}

// "yyyy-MM-dd" of a date of the years 1..9999, the form QDate::toString gives, written without the locale's
// formatting; false for any other date.
bool putDate(char16_t* out, const QDate& date) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (!date.isValid() || y < 1 || y > 9999)
        return false;
    out = putDigits(out, y, 4);
    *out++ = u'-';
    out = putDigits(out, m, 2);
    *out++ = u'-';
    putDigits(out, d, 2);
    return true;
}

} // namespace

QString dateText(const QDate& date) {
    // The characters hold nothing defined until putDate returns true, so the string is returned
    // only then.
    QString text(10, Qt::Uninitialized);
    if (putDate(reinterpret_cast<char16_t*>(text.data()), date))
        return text;
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString dateTimeText(const QDateTime& dateTime) {
    QString text(19, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    // putDate fills places 0 to 9, and the time goes to fixed places from 10 on; milliseconds are
    // dropped.
    if (dateTime.isValid() && putDate(out, dateTime.date())) {
        const QTime t = dateTime.time();
        out[10] = u' ';
        putDigits(out + 11, t.hour(), 2);
        out[13] = u':';
        putDigits(out + 14, t.minute(), 2);
        out[16] = u':';
        putDigits(out + 17, t.second(), 2);
        return text;
    }
    return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace db
