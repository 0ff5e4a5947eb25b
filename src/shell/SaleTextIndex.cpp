#include "shell/SaleTextIndex.h"

#include "platform/db/Connection.h"

#include <QStringList>

namespace {

struct TextIndex {
    const char* name;
    const char* table;
    const char* key;
    QStringList columns;
};

const TextIndex Indexes[] = {
    {"ss_sale_text",
     "ss_sale",
     "saleid",
     {"billcode", "billdate", "kh_name", "linkman", "phone", "adr", "m_remark"}},
    {"ss_saledetail_text", "ss_saledetail", "saledetailid", {"tablecode", "name", "goodsmodal"}},
};

QString prefixed(const QStringList& columns, const char* prefix) {
    QStringList out;
    for (const QString& c : columns)
        out << QLatin1String(prefix) + c;
    return out.join(QLatin1Char(','));
}

QStringList definition(const TextIndex& i) {
    const QString name = QLatin1String(i.name), table = QLatin1String(i.table), key = QLatin1String(i.key);
    const QString columns = i.columns.join(QLatin1Char(','));
    const QString insertNew = QStringLiteral("insert into %1(rowid,%2) values (new.%3,%4);")
                                  .arg(name, columns, key, prefixed(i.columns, "new."));
    const QString deleteOld = QStringLiteral("insert into %1(%1,rowid,%2) values ('delete',old.%3,%4);")
                                  .arg(name, columns, key, prefixed(i.columns, "old."));
    return {
        QStringLiteral("create virtual table %1 using fts5(%2, content='%3', content_rowid='%4', "
                       "tokenize='trigram')")
            .arg(name, i.columns.join(QStringLiteral(", ")), table, key),
        QStringLiteral("create trigger %1_insert after insert on %2 begin %3 end")
            .arg(name, table, insertNew),
        QStringLiteral("create trigger %1_delete after delete on %2 begin %3 end")
            .arg(name, table, deleteOld),
        QStringLiteral("create trigger %1_update after update of %2,%3 on %4 begin %5 %6 end")
            .arg(name, key, columns, table, deleteOld, insertNew),
        QStringLiteral("insert into %1(%1) values ('rebuild')").arg(name),
        // One segment: the rebuild leaves many, which the saves after it would otherwise merge a few at a time.
        QStringLiteral("insert into %1(%1) values ('optimize')").arg(name),
    };
}

bool tableExists(db::Connection& c, const char* name) {
    const db::ReusedStatement st =
        c.reuse(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"));
    st->bind(1, QString::fromLatin1(name));
    return st->step() && st->int64(0) > 0;
}

} // namespace

void EnsureSaleTextIndex(db::Connection& data) {
    QStringList missing;
    for (const TextIndex& i : Indexes)
        if (data.catalog().table(QLatin1String(i.table)) && !tableExists(data, i.name))
            missing += definition(i);
    if (missing.isEmpty())
        return;
    db::Transaction t(data);
    for (const QString& sql : missing)
        data.exec(sql);
    t.commit();
}
