#include "core/RecordKeys.h"

#include "core/AppGlobals.h"
#include "core/KeptSerial.h"
#include "core/NumberingRule.h"
#include "core/SqlText.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/DbError.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

NumberingRule readRule(db::Connection& c, int id) {
    const db::ReusedStatement st = c.reuse(QStringLiteral("select billmark,codetype,separator,startno,"
                                                          "tablename,dateseparator,notype,departmentlimit "
                                                          "from xt_billconfig where billconfigid=?"));
    st->bindAll({id});
    if (!st->step())
        throw db::DbError(QStringLiteral("编号设置不存在：%1").arg(id));
    return {st->text(0), st->text(1),       st->text(2),       st->text(3),
            st->text(4), st->int64(5) != 0, st->int64(6) != 0, st->int64(7) != 0};
}

QString departmentPrefix(db::Connection& c, const QString& dsep) {
    const QVariant mark =
        c.scalar(QStringLiteral("select billmark from aa_department where useflag=0 and name=?"),
                 {CurrentDepartmentName});
    return mark.toString() + dsep;
}

QString prefixOf(db::Connection& c, const NumberingRule& r, const QDate& today) {
    QString prefix = NumberingPrefix(r, today);
    if (r.departmentlimit && !CurrentDepartmentName.isEmpty())
        prefix = departmentPrefix(c, r.dateseparator ? r.separator : QString()) + prefix;
    return prefix;
}

// What a stored code must match to count: per prefix, the prefix anywhere in it; else the start of the
// rule's codes on any day, after a department's prefix where the rule has one.
QVariant codePattern(const NumberingRule& r, const QString& prefix) {
    if (r.notype)
        return PrefixPattern(prefix);
    const QString pattern =
        (r.departmentlimit ? QStringLiteral("%") : QString()) + NumberingPrefixPattern(r) + QLatin1Char('%');
    if (pattern.contains(QChar(u'\0')) || pattern.size() > SearchTextMaxLength)
        return {};
    return pattern;
}

SqlCondition codeCondition(const SerialSearch& search) {
    if (!search.pattern.isNull())
        return SqlText(search.codeColumn + QStringLiteral(" like ? escape '\\'"), {search.pattern});
    if (search.perPrefix)
        return SqlText(QStringLiteral("instr(%1,?)>0").arg(search.codeColumn), {search.prefix});
    return {};
}

// The serial part of one stored code: the last `width` characters, or for a rule numbering per prefix the
// characters after the prefix; a code that starts with the current prefix and is longer than prefix + width
// holds a serial that outgrew its width and counts with all of it.
SqlText serialOfCode(const SerialSearch& search) {
    const int length = int(search.prefix.size());
    if (search.perPrefix)
        return SqlText(QStringLiteral("substr(%1,instr(%1,?)+?)").arg(search.codeColumn),
                       {search.prefix, length});
    return SqlText(QStringLiteral("case when length(%1)>?+? and substr(%1,1,?)=? collate nocase "
                                  "then substr(%1,?+1) else substr(%1,-?) end")
                       .arg(search.codeColumn),
                   {length, search.width, length, search.prefix, length, search.width});
}

// Whether a serial part is one: digits only.
bool isSerial(const QString& part) {
    return !part.isEmpty() &&
           std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The largest serial part of the codes that count, compared as numbers (length without leading zeros, then
// text), so a serial that outgrew the width still counts as the largest; null when none counts.
QVariant searchLargestSerialPart(db::Connection& c, const SerialSearch& search) {
    const SqlCondition where = codeCondition(search);
    const SqlText serial = serialOfCode(search);
    const QString sql = QStringLiteral("select p from (select %1 as p from %2%3) "
                                       "where p glob '[0-9]*' and p not glob '*[^0-9]*' "
                                       "order by length(ltrim(p,'0')) desc,ltrim(p,'0') desc limit 1")
                            .arg(serial.text(), search.table,
                                 where.isEmpty() ? QString() : QStringLiteral(" where ") + where.text());
    return c.scalar(sql, serial.values() + where.values());
}

// The search above, or what is kept of it.
QString largestSerialPart(db::Connection& c, const SerialSearch& search) {
    if (const std::optional<QVariant> kept = KeptSerial(c, search);
        kept && (kept->isNull() || isSerial(kept->toString())))
        return kept->toString();
    const QVariant found = searchLargestSerialPart(c, search);
    KeepSerial(c, search, found);
    return found.toString();
}

bool isStored(db::Connection& c, const SerialSearch& search, const QString& code) {
    const db::ReusedStatement st =
        c.reuse(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(search.table, search.codeColumn));
    st->bindAll({code});
    return st->step();
}

QString buildCode(db::Connection& c, int id, const QDate& today) {
    const NumberingRule r = readRule(c, id);
    const int width = int(r.startno.size());
    if (width == 0)
        throw std::invalid_argument("empty startno");
    const QString codeColumn = r.tablename.left(3) == QLatin1String("aa_") ? QStringLiteral("tablecode")
                                                                           : QStringLiteral("billcode");
    c.catalog().require(r.tablename, {codeColumn});
    const QString prefix = prefixOf(c, r, today);
    const SerialSearch search{id, r.tablename, codeColumn, prefix, width, r.notype, codePattern(r, prefix)};
    QString m = largestSerialPart(c, search);
    if (m.size() < width)
        m = QString(width - m.size(), QLatin1Char('0')) + m;
    qint64 serial = TrailingNumber(m, QString::number(m.size()));
    // Whatever the search or the kept serial gave, the number is never one that is stored.
    QString code;
    do {
        if (serial == std::numeric_limits<qint64>::max())
            throw std::invalid_argument("serial too large");
        code = prefix + NumberingSerial(++serial, width);
    } while (isStored(c, search, code));
    return code;
}

} // namespace

qint64 NextTableKey(db::Connection& connection, const QString& table) {
    return NextTableKeys(connection, table, 1);
}

qint64 NextTableKeys(db::Connection& connection, const QString& table, qint64 count) {
    if (count < 1)
        return 0;
    try {
        const db::ReusedStatement st = connection.reuse(
            QStringLiteral("insert into xt_tablekey(tablename,maxkey) values(?1,?2) "
                           "on conflict(tablename) do update set maxkey=maxkey+?2 returning maxkey"));
        st->bindAll({table, count});
        const qint64 last = st->step() && !st->isNull(0) ? st->int64(0) : 0;
        while (st->step()) {
        }
        return last > 0 ? last - count + 1 : 0;
    } catch (...) {
        return 0;
    }
}

QString NextBillCode(db::Connection& connection, int billConfigId, const QDate& today) {
    try {
        return buildCode(connection, billConfigId, today);
    } catch (...) {
        return {};
    }
}

QString NextBillCodeStandalone(int billConfigId) {
    try {
        if (!ConnectionPool)
            return {};
        db::PooledConnection c = ConnectionPool->open(DataPoolName);
        // In a write transaction a search of the codes is kept for the next number; the transaction
        // writes nothing else. Where the write lock cannot be had, the number is searched without.
        std::optional<db::Transaction> keeping;
        try {
            keeping.emplace(*c);
        } catch (const db::DbError&) {
        }
        const QString code = NextBillCode(*c, billConfigId);
        try {
            if (keeping)
                keeping->commit();
        } catch (const db::DbError&) {
        }
        return code;
    } catch (...) {
        return {};
    }
}

qint64 TrailingNumber(const QString& code, const QString& width) {
    bool ok = false;
    const int w = width.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("width is not a number");
    if (code.size() < w)
        return 0;
    const QString last = code.right(w);
    qsizetype start = last.size();
    while (start > 0 && last.at(start - 1) >= QLatin1Char('0') && last.at(start - 1) <= QLatin1Char('9'))
        --start;
    const qint64 n = last.mid(start).toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument("no trailing number");
    return n;
}

QString ZeroPadNumber(const QString& zeros, qint64 n) {
    const QString digits = QString::number(n);
    return zeros.left(std::max<qsizetype>(0, zeros.size() - digits.size())) + digits;
}
