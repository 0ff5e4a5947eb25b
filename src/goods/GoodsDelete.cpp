/*
 * Removes one goods together with its customer prices, so that both deletes are committed together
 * or the caller gets a message to show.
 */
#include "goods/GoodsDelete.h"

#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/Connection.h"

QString DeleteGoodsWithPrices(qint64 goodsId) {
    try {
        db::PooledConnection c = OpenDataConnection();
        db::Transaction transaction(*c);
        c->execute(QStringLiteral("delete from aa_goodsprice where goodsid=?"), {goodsId});
        c->execute(QStringLiteral("delete from aa_goods where goodsid=?"), {goodsId});
        // Reached only when both deletes ran without an exception.
        transaction.commit();
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10003"), ExceptionText(e));
        return QStringLiteral("删除失败！");
    }
    return {};
}
