#include "shell/PlainPasswords.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/PasswordHash.h"
#include "platform/os/IniFile.h"
#include "shell/RememberedLogin.h"
#include "shell/SecretStore.h"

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
        WriteErrorLog(0, -1, -1, QStringLiteral("S_10000"), ExceptionText(e));
    }
    MovePlainRememberedPassword();
}

QString MovePlainConfigPasswords() {
    os::IniFile ini(AppPath(QStringLiteral("config.ini")));
    SecretStore& store = BackupSecretStore();
    bool lost = false;
    // Each store key names the section and key of the file.
    for (const QString& storeKey : {MailPasswordKey, FtpPasswordKey, MailActPasswordKey}) {
        const QString section = storeKey.section(QLatin1Char('/'), 0, 0);
        const QString key = storeKey.section(QLatin1Char('/'), 1);
        if (!ini.hasKey(section, key))
            continue;
        const QString plain = ini.readString(section, key);
        if (!plain.isEmpty() && store.read(storeKey).isEmpty())
            lost = !store.write(storeKey, plain).isEmpty() || !store.persistent() || lost;
        if (!ini.removeKey(section, key))
            WriteErrorLog(0, -1, -1, QStringLiteral("S_10002"),
                          ini.path() + QStringLiteral("：") + ini.errorString());
    }
    // The folder's own password from its file comes first; without one, the entry earlier versions shared.
    for (const QString& storeKey : {MailPasswordKey, FtpPasswordKey, MailActPasswordKey})
        if (const QString failed = store.adoptShared(storeKey); !failed.isEmpty())
            WriteErrorLog(0, -1, -1, QStringLiteral("S_10002"), storeKey + QStringLiteral("：") + failed);
    return lost ? QStringLiteral("系统密钥环服务不可用，config.ini 中明文保存的邮箱和FTP密码已从文件中删除，"
                                 "最多只保留到本次退出，请在备份设置和对账单邮件中重新输入！")
                : QString();
}
