#include "platform/report/Value.h"

#include <QDateTime>

namespace report::value {

namespace {

bool isTextual(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray ||
           v.typeId() == QMetaType::QChar;
}

bool isDateLike(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Both numbers, or one number beside a text that reads as one.
bool numericPair(const QVariant& a, const QVariant& b) {
    if (isNumber(a) && isNumber(b))
        return true;
    bool ok = false;
    if (isNumber(a) && (b.isNull() || isTextual(b)))
        toNumber(b, &ok);
    else if (isNumber(b) && (a.isNull() || isTextual(a)))
        toNumber(a, &ok);
    return ok;
}

} // namespace

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

double toNumber(const QVariant& v, bool* ok) {
    bool good = true;
    double result = 0;
    if (v.isNull() || !v.isValid())
        result = 0;
    else if (v.typeId() == QMetaType::Bool)
        result = v.toBool() ? 1 : 0;
    else if (isNumber(v))
        result = v.toDouble();
    else {
        const QString t = v.toString().trimmed();
        result = t.isEmpty() ? 0 : t.toDouble(&good);
    }
    if (ok)
        *ok = good;
    return good ? result : 0;
}

QString toText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return v.toString();
    }
}

bool toBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    static const QStringList yes = {QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("yes"),
                                    QStringLiteral("是")};
    return yes.contains(v.toString().trimmed(), Qt::CaseInsensitive);
}

QDateTime toDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid())
        dt = QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay();
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    return dt;
}

int compare(const QVariant& a, const QVariant& b) {
    if (numericPair(a, b)) {
        const double x = toNumber(a), y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateLike(a) || isDateLike(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(toText(a), toText(b));
}

QVariant add(const QVariant& a, const QVariant& b) {
    if (numericPair(a, b))
        return toNumber(a) + toNumber(b);
    return toText(a) + toText(b);
}

} // namespace report::value
