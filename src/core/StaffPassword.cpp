#include "core/StaffPassword.h"

#include "core/DataAccess.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/PasswordHash.h"

#include <optional>

namespace {

constexpr char StaffTable[] = "aa_staff";
const QString KeyColumn = QStringLiteral("staffid");
const QString NotFound = QStringLiteral("保存失败！该资料不存在！");

// The stored password of the staff member (null when there is none yet); nothing when no row has the key.
// Throws on a database error.
std::optional<QVariant> StoredPassword(qint64 staffId) {
    db::PooledConnection c = OpenDataConnection();
    db::Statement st = c->prepare(QStringLiteral("select loginpwd from aa_staff where staffid=?"));
    st.bindAll({staffId});
    if (!st.step())
        return std::nullopt;
    return st.isNull(0) ? QVariant() : QVariant(st.text(0));
}

QString Update(db::MemTable* target, const QString& stored, const SqlCondition& condition) {
    return UpdateTableRows(ReadBack::No, target, StaffTable, {{QStringLiteral("loginpwd"), stored}},
                           condition, SqlText(QStringLiteral("staffid<0")), condition, StaffTable, KeyColumn,
                           "*");
}

QString ChangePassword(db::MemTable* target, const QString& oldPassword, const QString& newPassword,
                       qint64 staffId) {
    std::optional<QVariant> stored;
    try {
        stored = StoredPassword(staffId);
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"), ExceptionText(e));
        return QStringLiteral("保存失败！");
    }
    if (!stored || !VerifyPassword(stored->toString(), oldPassword))
        return QStringLiteral("旧密码错误！");
    // Only while the stored value is still the one checked: a change made meanwhile elsewhere wins.
    const SqlCondition unchanged = SqlText::equals(KeyColumn, staffId) &&
                                   (stored->isNull() ? SqlText(QStringLiteral("loginpwd is null"))
                                                     : SqlText(QStringLiteral("loginpwd=?"), {*stored}));
    QString hash = HashPassword(newPassword);
    const QString result = Update(target, hash.isNull() ? QStringLiteral("") : hash, unchanged);
    return result == NotFound ? QStringLiteral("旧密码错误！") : result;
}

} // namespace

QString SetStaffPassword(db::MemTable* target, int mode, const QString& oldPassword,
                         const QString& newPassword, qint64 staffId) {
    if (mode != 0 && mode != 1)
        return ChangePassword(target, oldPassword, newPassword, staffId);
    const QString result = Update(target, QStringLiteral(""), SqlText::equals(KeyColumn, staffId));
    return result == NotFound ? QStringLiteral("操作员不存在！") : result;
}
