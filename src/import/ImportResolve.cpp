#include "import/ImportResolve.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/DateRoutines.h"
#include "core/ErrorLog.h"
#include "core/LoadQuery.h"
#include "core/Pinyin.h"
#include "core/TableWriters.h"
#include "platform/db/MemTable.h"

namespace {

// The goods columns a created product takes from its line, after name and namecode.
const QStringList CreatedGoodsColumns = [] {
    QStringList c = {"goodsmodal", "texture_name", "parea_name", "unit_name",
                     "brand_name", "color_name",   "barcode",    "price"};
    for (int i = 1; i <= 15; ++i)
        c << "fuserdef" + QString::number(i);
    c << "width"
      << "height";
    return c;
}();

void appendStamp(ColumnValues& values) {
    const QString now = NowText();
    values.append({QStringLiteral("startdate"), now.left(10)});
    values.append({QStringLiteral("updatetime"), now});
    values.append({QStringLiteral("updateop"), CurrentOperatorName});
    values.append({QStringLiteral("tablecode"), QString()}); // the next number
}

// Inserts the record with the next number of the numbering row and reads it back into `created`: "" or
// the reason (logged by InsertTableRow).
QString createRecord(db::MemTable& created, const QString& table, const QString& key, const QString& label,
                     int billConfigId, ColumnValues values) {
    appendStamp(values);
    return InsertTableRow(ReadBack::Yes, &created, table, values, SqlCondition(key + "<0"), label, key,
                          CodeColumn::NextNumber, billConfigId, SqlFrom::checkedTable(table), "*");
}

// The first stored row of the look-up (its text ends "limit 1" after its order):
// its columns, or an empty list when none matches or the look-up failed (logged "A_10000", as a load is).
// Every line of an import looks up its goods, so the statement is kept with the connection and no table is
// built for the one row.
QVariantList firstRow(const QString& sql, const QVariantList& values) {
    try {
        db::PooledConnection c = OpenDataConnection();
        const db::ReusedStatement st = c->reuse(sql);
        st->bindAll(values);
        QVariantList row;
        if (st->step())
            for (int i = 0; i < st->columnCount(); ++i)
                row << st->value(i);
        return row;
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QLatin1Char('(') + sql + QLatin1Char(')'));
        return {};
    }
}

// The look-up of a line's product by its code, its name or either. With both, a product with the line's
// code wins over one that only shares its name (many goods share a bare name such as 水龙头); among equals
// the lowest key.
const QString& goodsLookup(bool byCode, bool byName) {
    static const QString select =
        QStringLiteral("select goodsid,tablecode,name,costprice from aa_goods where ");
    static const QString order = QStringLiteral("goodsid asc limit 1");
    static const QString texts[] = {
        select + QStringLiteral("tablecode=? order by ") + order,
        select + QStringLiteral("name=? order by ") + order,
        select + QStringLiteral("tablecode=?1 or name=?2 order by tablecode=?1 desc,") + order};
    return texts[byCode && byName ? 2 : byCode ? 0 : 1];
}

} // namespace

ImportLine DefaultImportLine(double taxRate) {
    ImportLine line;
    for (const char* text : {"tablecode", "name", "goodsmodal", "texture_name", "parea_name", "unit_name",
                             "brand_name", "color_name", "store_name", "packingtype_name", "approvalno_name",
                             "d_remark", "barcode", "d_orderno", "batchno", "pdays"})
        line.insert(QString::fromLatin1(text), QString());
    for (int i = 1; i <= 6; ++i)
        line.insert("suserdef" + QString::number(i), QString());
    for (const char* number : {"d_weight", "price", "costprice", "width", "height"})
        line.insert(QString::fromLatin1(number), 0.0);
    for (int i = 1; i <= 15; ++i)
        line.insert("fuserdef" + QString::number(i), 0.0);
    line.insert(QStringLiteral("qty"), 1.0);
    line.insert(QStringLiteral("disc"), 1.0);
    line.insert(QStringLiteral("taxrate"), taxRate);
    line.insert(QStringLiteral("barcodecnt"), 1);
    return line;
}

qint64 ResolveImportGoods(ImportLine line, db::MemTable& rows) {
    QString code = line.value(QStringLiteral("tablecode")).toString();
    QString name = line.value(QStringLiteral("name")).toString();
    QVariantList criteria;
    if (!code.isEmpty())
        criteria << code;
    if (!name.isEmpty())
        criteria << name;
    const QVariantList found = criteria.isEmpty()
                                   ? QVariantList()
                                   : firstRow(goodsLookup(!code.isEmpty(), !name.isEmpty()), criteria);
    qint64 goodsId = 0;
    if (!found.isEmpty()) {
        goodsId = found[0].toLongLong();
        if (code.isEmpty())
            code = found[1].toString();
        if (name.isEmpty())
            name = found[2].toString();
        if (line.value(QStringLiteral("costprice")).toDouble() == 0)
            line.insert(QStringLiteral("costprice"), found[3].toDouble());
    } else {
        ColumnValues values = {{QStringLiteral("name"), name},
                               {QStringLiteral("namecode"), PinyinInitials(name)}};
        for (const QString& column : CreatedGoodsColumns)
            values.append({column, line.value(column)});
        db::MemTable created;
        if (createRecord(created, QStringLiteral("aa_goods"), QStringLiteral("goodsid"),
                         QStringLiteral("产品编号"), 1, values)
                .isEmpty() &&
            created.first()) {
            code = created.text(QStringLiteral("tablecode"));
            goodsId = created.integer(QStringLiteral("goodsid"));
        }
    }
    line.insert(QStringLiteral("tablecode"), code);
    line.insert(QStringLiteral("name"), name);
    rows.append();
    rows.setValue(QStringLiteral("goodsid"), goodsId);
    for (auto it = line.cbegin(); it != line.cend(); ++it) {
        const bool date = it.key() == QLatin1String("producdate") || it.key() == QLatin1String("enddate");
        if (date && it.value().toString().isEmpty())
            continue;
        if (const int field = rows.fieldIndex(it.key()); field >= 0)
            rows.setValue(field, it.value());
    }
    rows.post();
    return goodsId;
}

qint64 ResolveImportCustomer(const QString& name, const QString& linkman, const QString& phone,
                             const QString& adr) {
    const QVariantList found = firstRow(
        QStringLiteral("select companyid from aa_company where name=? order by companyid asc limit 1"),
        {name});
    if (!found.isEmpty())
        return found[0].toLongLong();
    const ColumnValues values = {{QStringLiteral("name"), name},
                                 {QStringLiteral("namecode"), PinyinInitials(name)},
                                 {QStringLiteral("linkman"), linkman},
                                 {QStringLiteral("phone"), phone},
                                 {QStringLiteral("adr"), adr}};
    db::MemTable created;
    if (!createRecord(created, QStringLiteral("aa_company"), QStringLiteral("companyid"),
                      QStringLiteral("客户编号"), 2, values)
             .isEmpty() ||
        !created.first())
        return 0;
    return created.integer(QStringLiteral("companyid"));
}
