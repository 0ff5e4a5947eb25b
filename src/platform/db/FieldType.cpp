/*
 * Finds the field type for a column's declared type and converts values to what a field of that
 * type holds. convertToField settles null and empty input first, then hands the value to the
 * converter of its type. A converter throws DbError through invalid when it cannot read the value,
 * so a caller gets either a value of the field's type or a null one.
 */
#include "platform/db/FieldType.h"

#include "platform/db/DateText.h"
#include "platform/db/DbError.h"

#include <QDateTime>
#include <cmath>

namespace db {

namespace {

struct Declaration {
    const char* word;
    FieldType type;
};

// Checked in this order: DATETIME before DATE, BOOL before INT.
constexpr Declaration Declarations[] = {
    {"DATETIME", FieldType::DateTime}, {"TIMESTAMP", FieldType::DateTime}, {"DATE", FieldType::Date},
    {"BOOL", FieldType::Boolean},      {"INT", FieldType::Integer},        {"REAL", FieldType::Number},
    {"FLOA", FieldType::Number},       {"DOUB", FieldType::Number},        {"NUM", FieldType::Number},
    {"DEC", FieldType::Number},        {"CURRENCY", FieldType::Number},    {"CHAR", FieldType::Text},
    {"TEXT", FieldType::Text},         {"CLOB", FieldType::Text},
};

// Being noreturn, it lets the converters use their result right after the check without a further
// branch.
[[noreturn]] void invalid(const QVariant& value, const char* kind) {
    throw DbError(QStringLiteral("'%1' 不是有效的%2").arg(value.toString(), QString::fromUtf8(kind)));
}

bool isText(const QVariant& v) {
    // Byte arrays count as text too, so both take the parsing paths of the converters.
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

QVariant toInteger(const QVariant& v) {
    bool ok = false;
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        // Whole numbers are tried first because a double is exact only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992.
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        // Text such as "1e3" or "2.5" is read as a double and rounded, halves away from zero: 2.5
        // gives 3 and -2.5 gives -3.
        if (ok && std::isfinite(d))
            return qlonglong(std::llround(d));
        invalid(v, "整数");
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Infinity and NaN have no whole number to round to.
        if (!std::isfinite(d))
            invalid(v, "整数");
        return qlonglong(std::llround(d));
    }
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        invalid(v, "整数");
    return n;
}

QVariant toNumber(const QVariant& v) {
    bool ok = false;
    const double d = isText(v) ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        invalid(v, "数值");
    return d;
}

QVariant toDateTime(const QVariant& v, bool dateOnly) {
    QDate d;
    QTime t(0, 0);
    if (v.typeId() == QMetaType::QDate) {
        d = v.toDate();
    } else if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        d = dt.date();
        // Only the date and clock time are taken over; a time zone the value carried is not.
        t = dt.time();
    } else if (!parseDateText(v.toString(), &d, &t)) {
        invalid(v, "日期");
    }
    // Parsed text is already checked; this catches date variants that hold an invalid date.
    if (!d.isValid())
        invalid(v, "日期");
    // The time is cut off, not rounded: "2024-05-06 23:59" stays 2024-05-06.
    if (dateOnly)
        return d;
    return QDateTime(d, t);
}

QVariant toBoolean(const QVariant& v) {
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        // Any number but zero is true, so "0.0" gives false and "2" gives true.
        const double d = t.toDouble(&ok);
        if (!ok)
            invalid(v, "布尔值");
        return d != 0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok && v.typeId() != QMetaType::Bool)
        invalid(v, "布尔值");
    return v.typeId() == QMetaType::Bool ? v.toBool() : d != 0;
}

} // namespace

bool fieldTypeOfDeclaration(const QString& declaredType, FieldType* type) {
    for (const Declaration& d : Declarations) {
        // The word may stand anywhere in the declaration, in any case: "varchar(20)" is Text
        // through CHAR and "BIGINT" is Integer through INT. The first hit in the table decides,
        // which is why its order matters.
        if (declaredType.contains(QLatin1String(d.word), Qt::CaseInsensitive)) {
            *type = d.type;
            return true;
        }
    }
    // The caller's type is left unchanged here.
    return false;
}

QVariant convertToField(FieldType type, const QVariant& value) {
    // Empty text is a value only for a Text field and becomes null elsewhere. Text of spaces alone
    // is not empty: it goes on to the converter, and a number field refuses it.
    if (value.isNull() || (isText(value) && value.toString().isEmpty() && type != FieldType::Text))
        return {};
    switch (type) {
    case FieldType::Integer:
        return toInteger(value);
    case FieldType::Number:
        return toNumber(value);
    case FieldType::Text:
        // Dates and booleans put into a Text field thus get the same form as storageText gives
        // anywhere else.
        return storageText(value);
    case FieldType::Date:
        return toDateTime(value, true);
    case FieldType::DateTime:
        return toDateTime(value, false);
    case FieldType::Boolean:
        return toBoolean(value);
    }
    return {};
}

QString storageText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        // Fifteen digits hide binary rounding: 0.1 + 0.2 is written "0.3", not
        // "0.30000000000000004".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

} // namespace db
