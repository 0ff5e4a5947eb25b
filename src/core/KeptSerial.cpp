#include "core/KeptSerial.h"

#include "core/SqlText.h"
#include "platform/db/Connection.h"

namespace {

// The tables numbered by xt_billconfig, with their code columns.
struct NumberedTable {
    const char* table;
    const char* codeColumn;
};
constexpr NumberedTable NumberedTables[] = {{"ss_sale", "billcode"},
                                            {"aa_goods", "tablecode"},
                                            {"aa_company", "tablecode"},
                                            {"aa_staff", "tablecode"}};

const char* const TriggerKinds[] = {"insert", "update", "delete"};

QString triggerName(const QString& table, const char* kind) {
    return QStringLiteral("tr_%1_serial_%2").arg(table.toLower(), QLatin1String(kind));
}

bool watched(db::Connection& c, const QString& table) {
    const db::ReusedStatement st = c.reuse(
        QStringLiteral("select count(*) from sqlite_master where type='trigger' and name in (?,?,?)"));
    st->bindAll({triggerName(table, TriggerKinds[0]), triggerName(table, TriggerKinds[1]),
                 triggerName(table, TriggerKinds[2])});
    return st->step() && st->int64(0) == 3;
}

} // namespace

std::optional<QVariant> KeptSerial(db::Connection& c, const SerialSearch& search) {
    if (!watched(c, search.table))
        return std::nullopt;
    const db::ReusedStatement st = c.reuse(QStringLiteral(
        "select serial from xt_billserial where billserialid=? and tablename=? and prefix=? and "
        "prefixlength=? and width=? and notype=? and pattern is ?"));
    st->bindAll({search.ruleId, search.table, search.prefix, int(search.prefix.size()), search.width,
                 search.perPrefix, search.pattern});
    if (!st->step())
        return std::nullopt;
    return st->value(0);
}

void KeepSerial(db::Connection& c, const SerialSearch& search, const QVariant& serial) {
    if (!c.inWriteTransaction() || !watched(c, search.table))
        return;
    const db::ReusedStatement st = c.reuse(QStringLiteral(
        "insert or replace into xt_billserial(billserialid,tablename,prefix,prefixlength,width,notype,"
        "pattern,serial) values(?,?,?,?,?,?,?,?)"));
    st->bindAll({search.ruleId, search.table, search.prefix, int(search.prefix.size()), search.width,
                 search.perPrefix, search.pattern, serial});
    st->execute();
}

QVariant PrefixPattern(const QString& prefix) {
    // As SqlText::contains decides between LIKE and instr.
    if (prefix.contains(QChar(u'\0')) || prefix.size() > SearchTextMaxLength)
        return {};
    return QLatin1Char('%') + EscapeLikeText(prefix) + QLatin1Char('%');
}

