#include "shell/RememberedLogin.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/MemTable.h"
#include "platform/secrets/Keyring.h"

#include <atomic>

namespace {

constexpr char Table[] = "xt_userloginpwd";
const QString Service = QStringLiteral("KVX91Clt");

// One entry per program folder and operator, so two installations on one desktop keep their own.
QString KeyringKey(const QString& name) {
    return QStringLiteral("login:") + AppRoot + QLatin1Char(':') + name;
}

void WriteRememberedName(const QString& name) {
    UpdateTableRows(ReadBack::No, nullptr, Table,
                    {{QStringLiteral("name"), name}, {QStringLiteral("pwd"), QStringLiteral("")}}, SqlText(),
                    SqlText("userloginpwdid<0"), SqlText(), Table, QStringLiteral("userloginpwdid"), "*");
}

std::atomic<bool> keyringNoticeGiven{false};

} // namespace

RememberedUser LoadRememberedUser(db::MemTable& FDM_Detail1) {
    LoadQuery(FDM_Detail1, QueryMode::AllRows, Table, "userloginpwdid,name", "name asc", 1, SqlText());
    RememberedUser user;
    if (!FDM_Detail1.isActive() || !FDM_Detail1.first())
        return user;
    const QString name = FDM_Detail1.text(QStringLiteral("name"));
    if (name.isEmpty())
        return user;
    const secrets::Result secret = secrets::readSecret(Service, KeyringKey(name));
    if (secret.status == secrets::Status::Unavailable) {
        user.keyringMissing = true;
        return user;
    }
    user.name = name;
    user.password = secret.secret;
    return user;
}

bool SaveRememberedUser(const QString& name, const QString& password, bool remember,
                        const QString& previousName) {
    if (!previousName.isEmpty() && (!remember || previousName.compare(name, Qt::CaseInsensitive) != 0))
        secrets::deleteSecret(Service, KeyringKey(previousName));
    if (!remember) {
        secrets::deleteSecret(Service, KeyringKey(name));
        WriteRememberedName(QString());
        return true;
    }
    if (!secrets::writeSecret(Service, KeyringKey(name), password).ok()) {
        WriteRememberedName(QString());
        return false;
    }
    WriteRememberedName(name);
    return true;
}

void MovePlainRememberedPassword() {
    try {
        db::PooledConnection c = OpenDataConnection();
        db::Statement st = c->prepare(
            QStringLiteral("select name,pwd from xt_userloginpwd where pwd<>'' order by name asc"));
        if (!st.step())
            return;
        const QString name = st.text(0);
        const QString password = st.text(1);
        st.reset();
        const bool kept = !name.isEmpty() && secrets::writeSecret(Service, KeyringKey(name), password).ok();
        c->execute(kept ? QStringLiteral("update xt_userloginpwd set pwd=''")
                        : QStringLiteral("update xt_userloginpwd set name='',pwd=''"));
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, -1, QStringLiteral("S_10001"), ExceptionText(e));
    }
}

bool KeyringNoticeDue() {
    return !keyringNoticeGiven.exchange(true);
}

QString KeyringMissingText() {
    return QStringLiteral("系统密钥环服务不可用，无法记住密码！");
}
