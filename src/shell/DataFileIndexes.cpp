#include "shell/DataFileIndexes.h"

#include "core/KeptSerial.h"
#include "platform/db/Connection.h"

namespace {

struct IndexDefinition {
    const char* name;
    const char* table;
    const char* columns;
};

// The learning looks up each code-list name of a saved note and the customer and product by name or code;
// the duplicate tests of the master-data editors count by code; a scan finds goods by code or barcode, and
// the history prices list a product's note rows by its code.
constexpr IndexDefinition Indexes[] = {
    {"ix_aa_company_name", "aa_company", "name"},
    {"ix_aa_company_tablecode", "aa_company", "tablecode"},
    {"ix_aa_goods_name", "aa_goods", "name"},
    {"ix_aa_goods_tablecode", "aa_goods", "tablecode"},
    {"ix_aa_goods_barcode", "aa_goods", "barcode"},
    {"ix_ss_saledetail_tablecode", "ss_saledetail", "tablecode"},
    {"ix_aa_staff_tablecode", "aa_staff", "tablecode"},
    {"ix_ss_sale_billcode", "ss_sale", "billcode"},
    {"ix_aa_texture_name", "aa_texture", "name"},
    {"ix_aa_parea_name", "aa_parea", "name"},
    {"ix_aa_unit_name", "aa_unit", "name"},
    {"ix_aa_brand_name", "aa_brand", "name"},
    {"ix_aa_color_name", "aa_color", "name"},
    {"ix_aa_store_name", "aa_store", "name"},
    {"ix_aa_packingtype_name", "aa_packingtype", "name"},
    {"ix_aa_approvalno_name", "aa_approvalno", "name"},
    {"ix_aa_batchno_name", "aa_batchno", "name"},
    {"ix_aa_deliverytype_name", "aa_deliverytype", "name"},
    {"ix_aa_carno_name", "aa_carno", "name"},
    {"ix_aa_chargetype_name", "aa_chargetype", "name"},
};

bool indexExists(db::Connection& c, const char* name) {
    const db::ReusedStatement st =
        c.reuse(QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"));
    st->bind(1, QString::fromLatin1(name));
    return st->step() && st->int64(0) > 0;
}

} // namespace

void EnsureDataFileIndexes(db::Connection& data) {
    QStringList missing;
    for (const IndexDefinition& i : Indexes) {
        const db::TableSchema* table = data.catalog().table(QLatin1String(i.table));
        if (table && table->hasColumn(QLatin1String(i.columns)) && !indexExists(data, i.name))
            missing << QStringLiteral("create index %1 on %2 (%3)")
                           .arg(QLatin1String(i.name), QLatin1String(i.table), QLatin1String(i.columns));
    }
    if (!missing.isEmpty()) {
        db::Transaction t(data);
        for (const QString& sql : missing)
            data.exec(sql);
        t.commit();
    }
    EnsureSerialKeeping(data);
}
