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

// The serial part of the new code for a kept row, as NextBillCode reads it with the row's rule: null
// unless the code matches the row's pattern and the part is all digits.
const char SerialOfNewCode[] =
    "(select case when s glob '[0-9]*' and s not glob '*[^0-9]*' then s end from (select "
    "case when not (case when pattern is null then not notype or instr(new.%1,prefix)>0 "
    "else new.%1 like pattern escape '\\' end) then null "
    "when notype then substr(new.%1,instr(new.%1,prefix)+prefixlength) "
    "when length(new.%1)>prefixlength+width and substr(new.%1,1,prefixlength)=prefix collate nocase "
    "then substr(new.%1,prefixlength+1) else substr(new.%1,-width) end as s))";

// The greater of the kept serial and s, compared as numbers (length without leading zeros, then text).
const char GreaterSerial[] =
    "case when s is null then serial when serial is null then s "
    "when length(ltrim(s,'0'))>length(ltrim(serial,'0')) or (length(ltrim(s,'0'))=length(ltrim(serial,'0')) "
    "and ltrim(s,'0')>ltrim(serial,'0')) then s else serial end";

// The three triggers of a numbered table, in the order of TriggerKinds.
QStringList triggerStatements(const QString& table, const QString& code) {
    const QString drop = QStringLiteral("delete from xt_billserial where tablename='%1';").arg(table);
    const QString serial = QString::fromLatin1(SerialOfNewCode).arg(code);
    return {
        QStringLiteral("create trigger %1 after insert on %2 begin "
                       "update xt_billserial set serial=(select %3 from (select %4 as s)) "
                       "where tablename='%2'; end")
            .arg(triggerName(table, TriggerKinds[0]), table, QLatin1String(GreaterSerial), serial),
        QStringLiteral("create trigger %1 after update of %3 on %2 when old.%3 is not new.%3 begin %4 end")
            .arg(triggerName(table, TriggerKinds[1]), table, code, drop),
        QStringLiteral("create trigger %1 after delete on %2 begin %3 end")
            .arg(triggerName(table, TriggerKinds[2]), table, drop)};
}

// Whether the table's triggers stand as the statements make them (the file keeps their text, with the
// first words in capitals).
bool current(db::Connection& c, const QString& table, const QStringList& statements) {
    const db::ReusedStatement st =
        c.reuse(QStringLiteral("select sql from sqlite_master where type='trigger' and name=?"));
    for (qsizetype i = 0; i < statements.size(); ++i) {
        st->reset();
        st->bindAll({triggerName(table, TriggerKinds[i])});
        if (!st->step() || st->text(0).compare(statements[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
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

void EnsureSerialKeeping(db::Connection& c) {
    QStringList missing;
    if (!c.catalog().table(QStringLiteral("xt_billserial")))
        missing << QStringLiteral(
            "create table xt_billserial (billserialid INTEGER PRIMARY KEY, tablename TEXT COLLATE NOCASE, "
            "prefix TEXT, prefixlength INTEGER, width INTEGER, notype BOOLEAN DEFAULT 0, pattern TEXT, "
            "serial TEXT)");
    for (const NumberedTable& t : NumberedTables) {
        const QString table = QLatin1String(t.table);
        if (!c.catalog().table(table))
            continue;
        const QStringList statements = triggerStatements(table, QLatin1String(t.codeColumn));
        if (current(c, table, statements))
            continue;
        for (const char* kind : TriggerKinds)
            missing << QStringLiteral("drop trigger if exists %1").arg(triggerName(table, kind));
        missing << statements;
    }
    if (missing.isEmpty())
        return;
    db::Transaction t(c);
    for (const QString& sql : missing)
        c.exec(sql);
    // Serials kept while a table had no triggers may be stale.
    c.exec(QStringLiteral("delete from xt_billserial"));
    t.commit();
}
