#pragma once

// A program folder with goods, their categories and customer prices; the operator an administrator.

#include "masterdata/MasterDataFixture.h"
#include "platform/db/MemTable.h"
#include "support/InsertRow.h"

#include <QStringList>

namespace kvxtest {

class GoodsListFixture : public MasterDataTest {
protected:
    // A goods in use with its key and code; the other columns as given.
    void addGoods(qint64 id, const QString& code, const QString& name, const QVariantMap& more = {}) {
        insertRow(data(), QStringLiteral("aa_goods"),
                  {{"goodsid", id}, {"tablecode", code}, {"name", name}, {"useflag", 0}, {"price", 0}}, more);
    }
    void addGoodsCategory(qint64 id, qint64 parent, const QString& name, const QString& levelcode) {
        data().execute("insert into aa_goodstype(goodstypeid,parentid,name,tablecode,levelcode) "
                       "values(?,?,?,?,?)",
                       {id, parent, name, levelcode, levelcode});
    }
    void addPrice(qint64 id, qint64 goodsId, qint64 companyId, double price) {
        data().execute("insert into aa_goodsprice(goodspriceid,goodsid,companyid,price) values(?,?,?,?)",
                       {id, goodsId, companyId, price});
    }
    qint64 goodsCount(const QString& where, const QVariantList& values = {}) {
        return scalar(QStringLiteral("select count(*) from aa_goods where ") + where, values).toLongLong();
    }
    // The values of one column over the rows of a memory table.
    static QStringList column(const db::MemTable& rows, const char* field) {
        QStringList out;
        const int f = rows.fieldIndex(QLatin1String(field));
        for (int r = 0; f >= 0 && r < rows.rowCount(); ++r)
            out << rows.value(r, f).toString();
        return out;
    }
};

} // namespace kvxtest
