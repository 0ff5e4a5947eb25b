/*
 * Copies a note's header out of a loaded table into plain structs, and sums row columns into
 * totals. The column lists in the header file drive the loops, so position i in a texts or totals
 * array means entry i of its list.
 */
#include "notes/BillHeader.h"

#include "platform/db/MemTable.h"

// On false, stored is left untouched, so a caller must not take it for a loaded note.
bool ReadStoredBill(const db::MemTable& master, StoredBill& stored) {
    if (!master.isActive() || master.currentRow() < 0)
        return false;
    BillHeader& h = stored.header;
    h.billdate = master.date(QStringLiteral("billdate"));
    h.billcode = master.text(QStringLiteral("billcode"));
    h.companyid = master.integer(QStringLiteral("companyid"));
    for (int i = 0; i < HeaderTextCount; ++i)
        h.texts[size_t(i)] = master.text(QLatin1String(HeaderTextColumns[size_t(i)]));
    for (int i = 0; i < TotalCount; ++i)
        stored.totals[size_t(i)] = master.number(QLatin1String(TotalColumns[size_t(i)].noteColumn));
    stored.billstate = int(master.integer(QStringLiteral("billstate")));
    // A note without a known customer has no discount.
    stored.customerDiscount =
        master.isNull(QStringLiteral("by_disc")) ? 1.0 : master.number(QStringLiteral("by_disc"));
    stored.customerPriceLevel = int(master.integer(QStringLiteral("by_useprice")));
    return true;
}

double SumRowColumn(const db::MemTable& rows, const char* column) {
    // An inactive table or an unknown column gives a negative index, which skips the loop and
    // returns 0.
    const int field = rows.isActive() ? rows.fieldIndex(QLatin1String(column)) : -1;
    double sum = 0;
    for (int r = 0; field >= 0 && r < rows.rowCount(); ++r)
        sum += rows.value(r, field).toDouble();
    return sum;
}

BillTotals SumBillRows(const db::MemTable& rows) {
    BillTotals totals{};
    for (int i = 0; i < TotalCount; ++i)
        totals[size_t(i)] = SumRowColumn(rows, TotalColumns[size_t(i)].rowColumn);
    return totals;
}
