/*
 * Makes the objects defined by one SQL text again whenever the text no longer matches the number
 * kept in the file's user_version. The constructor derives the version and the table names from
 * the text, so neither is maintained by hand. apply drops the old objects, runs the text and
 * stores the version in one transaction, which keeps the stored number and the objects in step.
 */
#include "platform/db/DerivedSchema.h"

#include "platform/db/Connection.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace db {

namespace {

// Any edit of the text, even to a space or an SQL comment, gives another hash and so has the
// objects made again.
int versionOf(const QString& sql) {
    const QByteArray digest = QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Sha256);
    // Takes the first four bytes, highest first, and clears the top bit because user_version is a
    // signed 32-bit number: ff 00 00 01 becomes 7f000001. The quint8 casts keep bytes from 80 up
    // from being sign-extended.
    const quint32 bits = (quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 |
                          quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3]))) &
                         0x7fffffffu;
    return bits == 0 ? 1 : int(bits);
}

QStringList tablesOf(const QString& sql) {
    // Captures the bare name after an optional opening quote. It ends at the first character that
    // is no letter, digit or underscore.
    static const QRegularExpression create(
        QStringLiteral(R"(\bcreate\s+(?:virtual\s+)?table\s+(?:if\s+not\s+exists\s+)?["`\[]?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (auto it = create.globalMatch(sql); it.hasNext();)
        tables << it.next().captured(1);
    return tables;
}

QString quoted(const QString& name) {
    // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

struct Object {
    QString type;
    QString name;
};

QList<Object> objects(Connection& c, const QString& where, const QVariantList& values = {}) {
    Statement st = c.prepare(QStringLiteral("select type,name from sqlite_master where ") + where);
    st.bindAll(values);
    QList<Object> found;
    // The list is read to its end first, so no query is still walking sqlite_master when the drops
    // change it.
    while (st.step())
        found << Object{st.text(0), st.text(1)};
    return found;
}

// Dropping one object may take others with it (the parts of a virtual table, a table's indexes and
// triggers): each is dropped only if it is still there.
void drop(Connection& c, const QList<Object>& list) {
    for (const Object& o : list) {
        if (o.type == QLatin1String("table") || o.type == QLatin1String("view") ||
            o.type == QLatin1String("index") || o.type == QLatin1String("trigger"))
            c.exec(QStringLiteral("drop %1 if exists %2").arg(o.type, quoted(o.name)));
    }
}

} // namespace

// The version and the tables are computed from m_sql, not from the moved-from argument; this
// relies on m_sql being declared first in the class.
DerivedSchema::DerivedSchema(QString sql)
    : m_sql(std::move(sql)), m_version(versionOf(m_sql)), m_tables(tablesOf(m_sql)) {}

int DerivedSchema::storedVersion(Connection& connection) {
    return connection.scalar(QStringLiteral("pragma user_version")).toInt();
}

void DerivedSchema::dropDerived(Connection& c) const {
    // Triggers go first, then the named tables, so that a virtual table can take its own parts
    // along; the steps after that clear what is left.
    drop(c, objects(c, QStringLiteral("type='trigger'")));
    for (const QString& table : m_tables)
        drop(c, objects(c, QStringLiteral("name=? collate nocase"), {table}));
    // For a table "fts" this compares the first 4 characters with "fts_", so "fts_data" matches
    // and "ftsx" does not. LIKE would treat the underscore as a wildcard.
    for (const QString& table : m_tables)
        drop(c, objects(
                    c, QStringLiteral("type<>'index' and substr(name,1,length(?1)+1)=?1||'_' collate nocase"),
                    {table}));
    // Indexes that SQLite makes itself for primary keys and unique constraints have no SQL text,
    // and it refuses to drop them.
    drop(c, objects(c, QStringLiteral("type='index' and sql is not null")));
}

bool DerivedSchema::apply(Connection& connection, Make make) const {
    if (make == Make::WhenChanged && storedVersion(connection) == m_version)
        return false;
    Transaction transaction(connection);
    dropDerived(connection);
    connection.exec(m_sql);
    connection.exec(QStringLiteral("pragma user_version=%1").arg(m_version));
    transaction.commit();
    return true;
}

} // namespace db
