#include "notes/BillHeader.h"

#include "platform/db/MemTable.h"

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

BillTotals SumBillRows(const db::MemTable& rows) {
    BillTotals totals{};
    if (!rows.isActive())
        return totals;
    std::array<int, TotalCount> fields{};
    for (int i = 0; i < TotalCount; ++i)
        fields[size_t(i)] = rows.fieldIndex(QLatin1String(TotalColumns[size_t(i)].rowColumn));
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int i = 0; i < TotalCount; ++i)
            if (fields[size_t(i)] >= 0)
                totals[size_t(i)] += rows.value(r, fields[size_t(i)]).toDouble();
    return totals;
}
