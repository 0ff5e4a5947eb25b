/*
 * Runs the queries that fill the two print data sets, FDM_PrintData1 with header fields and
 * FDM_PrintData2 with rows. Notes and statements share the same header and detail field lists, so
 * a template finds the same names in both. After each successful load of rows,
 * FillPricedQuantities completes them before a report reads them. A failed load comes back as one
 * fixed message, and an empty string means success.
 */
#include "printing/PrintData.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/NoteSettings.h"
#include "core/PrintDataContract.h"
#include "core/SystemSettings.h"
#include "platform/db/MemTable.h"
#include "printing/PricedQuantities.h"
#include "shell/Clt_DM2.h"

namespace {

// The left join keeps a detail row whose note is missing, with null header fields. The column
// lists, the order and the caller's condition rely on the aliases a and b.
constexpr char StatementFrom[] = "ss_saledetail a left join ss_sale b on a.saleid=b.saleid";
// Each customer's rows together, so that a statement prints every customer under the customer's own heading.
// Within a day, each note's rows together and as its editor showed them.
#define STATEMENT_ORDER "b.kh_name,b.billdate,a.saleid," KVX_NOTE_ROW_ORDER

QString headerFields() {
    return PrintHeaderFields + QLatin1Char(',') + PrintHeaderDigitFields;
}
QString detailFields() {
    return PrintDetailFields + QLatin1Char(',') + PrintDetailDigitFields;
}
SqlColumns headerColumns() {
    return SqlColumns::assembled(headerFields());
}
SqlColumns detailColumns() {
    return SqlColumns::assembled(detailFields());
}

QString loaded(const LoadResult& load) {
    return load.ok ? QString() : QStringLiteral("读取打印数据失败！");
}

// Loaded rows with what each amount is computed from.
QString loadedRows(const LoadResult& load, db::MemTable& rows) {
    // Only freshly loaded rows are completed; after a failed load the data set is not touched
    // further.
    if (load.ok)
        FillPricedQuantities(rows, CurrentNoteSettings());
    return loaded(load);
}

} // namespace

QString LoadPrintData(int kind, int id) {
    db::MemTable& header = Clt_DM1->FDM_PrintData1;
    db::MemTable& rows = Clt_DM1->FDM_PrintData2;
    switch (kind) {
    case PrintDataHeader:
        // The alias b lets the same header columns serve here and in the statement's join; the
        // alias a does so for the detail columns below.
        return loaded(LoadQuery(header, QueryMode::AllRows, "ss_sale b", headerColumns(), "saleid asc", 0,
                                SqlText::equals(QStringLiteral("saleid"), id)));
    case PrintDataRows:
        return loadedRows(LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a", detailColumns(),
                                    NoteRowOrder, 0, SqlText::equals(QStringLiteral("saleid"), id)),
                          rows);
    case PrintDataRow:
        return loadedRows(LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a", detailColumns(),
                                    "saledetailid asc", 0,
                                    SqlText::equals(QStringLiteral("saledetailid"), id)),
                          rows);
    default:
        return {};
    }
}

QString LoadStatementData(const SqlCondition& condition) {
    db::MemTable& header = Clt_DM1->FDM_PrintData1;
    db::MemTable& rows = Clt_DM1->FDM_PrintData2;
    // "top 1" of the earliest row: the limit goes after the order.
    const QString error = loaded(LoadQuery(header, QueryMode::AllRows, StatementFrom, headerColumns(),
                                           STATEMENT_ORDER " limit 1", 0, condition));
    // When the header fails, the rows are not loaded, and FDM_PrintData2 keeps what it held
    // before.
    if (!error.isEmpty())
        return error;
    // Each row repeats the header fields, but the header digit fields come only with
    // FDM_PrintData1. Order and condition must stay the same as in the header query, or the header
    // would no longer belong to the first row.
    return loadedRows(LoadQuery(rows, QueryMode::AllRows, StatementFrom,
                                SqlColumns::assembled(PrintHeaderFields + QLatin1Char(',') + detailFields()),
                                STATEMENT_ORDER, 0, condition),
                      rows);
}
