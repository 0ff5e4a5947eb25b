#pragma once

#include <QString>

namespace db {
class MemTable;
}

// "记住密码": xt_userloginpwd keeps the remembered operator's name (empty when nothing is remembered), the
// desktop keyring keeps the password. The table's pwd column is always left empty.

struct RememberedUser {
    QString name;
    QString password;
    bool keyringMissing = false; // a name was stored but the keyring did not answer
};

// Reads xt_userloginpwd ordered "name asc" into FDM_Detail1; the first row's name, and its password from
// the keyring. Without an answer from the keyring nothing counts as remembered. On a worker.
RememberedUser LoadRememberedUser(db::MemTable& FDM_Detail1);

// After a successful login: remember this operator and password, or forget whatever was remembered
// (previousName is the name offered at show time). Returns false when the password was to be remembered but
// the keyring did not answer; nothing is remembered then. Failures to write the table are ignored.
bool SaveRememberedUser(const QString& name, const QString& password, bool remember,
                        const QString& previousName);

// Moves a password an older release left in xt_userloginpwd.pwd into the keyring (when it answers) and
// empties the column. Once per start, before the remembered login is read.
void MovePlainRememberedPassword();

// True the first time it is asked in a run: the operator is told once that the keyring is missing.
bool KeyringNoticeDue();

// "系统密钥环服务不可用，无法记住密码！"
QString KeyringMissingText();
