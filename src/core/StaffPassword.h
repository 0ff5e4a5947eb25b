#pragma once

#include <QString>

namespace db {
class MemTable;
}

// Resets (mode 0 or 1) or changes (any other mode) the login password of the staff member: "" on
// success, "操作员不存在！" for a reset of a key that names nobody, "旧密码错误！" for a change whose old
// password does not match (an operator without a password gives an empty old one), or the messages of
// UpdateTableRows. A reset leaves an empty password; a change stores the Argon2id hash of the new one.
// Runs on the caller's thread with its own pooled connection; the target is not reloaded.
QString SetStaffPassword(db::MemTable* target, int mode, const QString& oldPassword,
                         const QString& newPassword, qint64 staffId);
