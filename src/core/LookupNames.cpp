#include "core/LookupNames.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/Pinyin.h"
#include "core/RecordKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

void EnsureLookupName(db::Connection& connection, const QString& name, const QString& table,
                      const QString& keyColumn) {
    try {
        connection.catalog().require(table, {keyColumn, QStringLiteral("name"), QStringLiteral("namecode")});
        const QString find = QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table +
                             QStringLiteral(" where name=?");
        if (connection.scalar(find, {name}).isValid())
            return;
        const qint64 key = NextTableKey(connection, table);
        if (key <= 0)
            throw db::DbError(QStringLiteral("取记录编号失败：%1").arg(table));
        connection.execute(QStringLiteral("insert into ") + table + QLatin1Char('(') + keyColumn +
                               QStringLiteral(",name,namecode)values(?,?,?)"),
                           {key, name, PinyinInitials(name)});
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10009"), ExceptionText(e));
    }
}
