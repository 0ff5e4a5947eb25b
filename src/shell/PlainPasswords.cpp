#include "shell/PlainPasswords.h"

#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/PasswordHash.h"
#include "shell/RememberedLogin.h"

#include <QList>

namespace {

struct PlainPassword {
    qint64 staffId = 0;
    QString plain;
    QString hash;
};

QList<PlainPassword> ReadPlainPasswords(db::Connection& c) {
    db::Statement st = c.prepare(
        QStringLiteral("select staffid,loginpwd from aa_staff where loginpwd is not null and loginpwd<>''"));
    QList<PlainPassword> list;
    while (st.step()) {
        const QString stored = st.text(1);
        if (!IsPasswordHash(stored))
            list.append({st.int64(0), stored, {}});
    }
    return list;
}

void HashStaffPasswords() {
    db::PooledConnection c = OpenDataConnection();
    QList<PlainPassword> list = ReadPlainPasswords(*c);
    if (list.isEmpty())
        return;
    // Hashing takes a while per password: done before the write lock is taken.
    for (PlainPassword& p : list)
        p.hash = HashPassword(p.plain);
    db::Transaction transaction(*c);
    for (const PlainPassword& p : list)
        c->execute(QStringLiteral("update aa_staff set loginpwd=? where staffid=? and loginpwd=?"),
                   {p.hash, p.staffId, p.plain});
    transaction.commit();
}

} // namespace

void HashPlainPasswords() {
    try {
        HashStaffPasswords();
    } catch (const std::exception& e) {
        WriteErrorLog(0, 0, -1, QStringLiteral("U_10002"), ExceptionText(e));
    }
    MovePlainRememberedPassword();
}
