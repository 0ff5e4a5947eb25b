#include "platform/db/SqlFunctions.h"

#include "platform/db/DateText.h"
#include "platform/db/Utf8Text.h"

#include <QDateTime>
#include <sqlite3.h>

namespace db {

namespace {

// --- argument and result helpers ---

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? textFromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool argDateTime(sqlite3_value* v, QDateTime* out) {
    QDate d;
    QTime t;
    if (!parseDateText(argText(v), &d, &t))
        return false;
    *out = QDateTime(d, t);
    return true;
}

// Reads a length or position argument; reports Access's "invalid procedure call" when it is below minimum.
bool argCount(sqlite3_context* ctx, sqlite3_value* v, qint64 minimum, qint64* out) {
    *out = sqlite3_value_int64(v);
    if (*out < minimum) {
        sqlite3_result_error(ctx, "invalid procedure call or argument", -1);
        return false;
    }
    return true;
}

// --- text functions, counting UTF-16 characters as Access does ---

void accessLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    qint64 n = 0;
    if (anyNull(argc, argv))
        sqlite3_result_null(ctx);
    else if (argCount(ctx, argv[1], 0, &n))
        resultText(ctx, argText(argv[0]).left(qsizetype(n)));
}

void accessRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    qint64 n = 0;
    if (anyNull(argc, argv))
        sqlite3_result_null(ctx);
    else if (argCount(ctx, argv[1], 0, &n))
        resultText(ctx, argText(argv[0]).right(qsizetype(n)));
}

void accessLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, argText(argv[0]).size());
}

void accessMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    qint64 start = 0;
    qint64 length = -1;
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!argCount(ctx, argv[1], 1, &start) || (argc == 3 && !argCount(ctx, argv[2], 0, &length)))
        return;
    resultText(ctx, argText(argv[0]).mid(qsizetype(start - 1), qsizetype(length)));
}

// instr([start,] text, sought): 1-based position, 0 when not found; compared without regard to case.
void accessInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    qint64 start = 1;
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 3 && !argCount(ctx, argv[0], 1, &start))
        return;
    const QString text = argText(argv[argc - 2]);
    const QString sought = argText(argv[argc - 1]);
    if (start > text.size()) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    sqlite3_result_int64(ctx, text.indexOf(sought, qsizetype(start - 1), Qt::CaseInsensitive) + 1);
}

// --- local date and time ---

void localDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateText(QDate::currentDate()));
}

void localNow(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateTimeText(QDateTime::currentDateTime()));
}

// --- format(value, pattern) with the Access date patterns ---

struct FormatToken {
    const char* pattern;
    QString (*render)(const QDateTime&);
};

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Longest patterns first; "m"/"mm" after an hour are minutes (handled by the caller).
const FormatToken FormatTokens[] = {
    {"yyyy",
     [](const QDateTime& d) { return QStringLiteral("%1").arg(d.date().year(), 4, 10, QLatin1Char('0')); }},
    {"yy", [](const QDateTime& d) { return two(d.date().year() % 100); }},
    {"mm", [](const QDateTime& d) { return two(d.date().month()); }},
    {"m", [](const QDateTime& d) { return QString::number(d.date().month()); }},
    {"dd", [](const QDateTime& d) { return two(d.date().day()); }},
    {"d", [](const QDateTime& d) { return QString::number(d.date().day()); }},
    {"hh", [](const QDateTime& d) { return two(d.time().hour()); }},
    {"h", [](const QDateTime& d) { return QString::number(d.time().hour()); }},
    {"nn", [](const QDateTime& d) { return two(d.time().minute()); }},
    {"n", [](const QDateTime& d) { return QString::number(d.time().minute()); }},
    {"ss", [](const QDateTime& d) { return two(d.time().second()); }},
    {"s", [](const QDateTime& d) { return QString::number(d.time().second()); }},
    {"q", [](const QDateTime& d) { return QString::number((d.date().month() + 2) / 3); }},
};

const FormatToken* matchToken(const QString& pattern, qsizetype pos) {
    for (const FormatToken& t : FormatTokens) {
        const QLatin1String p(t.pattern);
        if (pattern.mid(pos, p.size()).compare(p, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString formatDateTime(const QDateTime& value, const QString& pattern) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            out += pattern.at(i + 1);
            i += 2;
        } else if (const FormatToken* t = matchToken(pattern, i)) {
            const QLatin1String p(t->pattern);
            const bool minute = afterHour && p.front() == QLatin1Char('m');
            out += minute
                       ? (p.size() == 2 ? two(value.time().minute()) : QString::number(value.time().minute()))
                       : t->render(value);
            afterHour = p.front() == QLatin1Char('h');
            i += p.size();
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void accessFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime value;
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL || !argDateTime(argv[0], &value))
        resultText(ctx, argText(argv[0]));
    else
        resultText(ctx, formatDateTime(value, argText(argv[1])));
}

// --- datediff(interval, first, second): boundaries crossed from the first to the second moment ---

QDate sundayOnOrBefore(const QDate& d) {
    return d.addDays(-(d.dayOfWeek() % 7));
}

struct DateDiffInterval {
    const char* name;
    qint64 (*count)(const QDate&, const QDate&);
};

const DateDiffInterval DateDiffIntervals[] = {
    {"d", [](const QDate& a, const QDate& b) { return a.daysTo(b); }},
    {"ww",
     [](const QDate& a, const QDate& b) { return sundayOnOrBefore(a).daysTo(sundayOnOrBefore(b)) / 7; }},
    {"m",
     [](const QDate& a, const QDate& b) { return qint64(b.year() - a.year()) * 12 + b.month() - a.month(); }},
    {"q",
     [](const QDate& a, const QDate& b) {
         return qint64(b.year() - a.year()) * 4 + (b.month() - 1) / 3 - (a.month() - 1) / 3;
     }},
    {"yyyy", [](const QDate& a, const QDate& b) { return qint64(b.year() - a.year()); }},
};

void accessDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString interval = argText(argv[0]);
    for (const DateDiffInterval& i : DateDiffIntervals) {
        if (interval.compare(QLatin1String(i.name), Qt::CaseInsensitive) != 0)
            continue;
        QDateTime a, b;
        if (argDateTime(argv[1], &a) && argDateTime(argv[2], &b))
            sqlite3_result_int64(ctx, i.count(a.date(), b.date()));
        else
            sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_error(ctx, "invalid datediff interval", -1);
}

struct SqlFunction {
    const char* name;
    int argc;
    bool deterministic;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
};

const SqlFunction Functions[] = {
    {"left", 2, true, accessLeft},   {"right", 2, true, accessRight},   {"len", 1, true, accessLen},
    {"mid", 2, true, accessMid},     {"mid", 3, true, accessMid},       {"instr", 2, true, accessInstr},
    {"instr", 3, true, accessInstr}, {"format", 2, true, accessFormat}, {"datediff", 3, true, accessDateDiff},
    {"date", 0, false, localDate},   {"now", 0, false, localNow},
};

} // namespace

void registerSqlFunctions(sqlite3* db) {
    for (const SqlFunction& f : Functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.call, nullptr, nullptr, nullptr);
    }
}

} // namespace db
