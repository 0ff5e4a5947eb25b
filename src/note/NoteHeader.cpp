/*
 * Moves a note's header from a loaded table into a NoteHeader and adds up row columns into note
 * totals. The texts sit in one array whose slots follow HeaderTextColumns, so access by name first
 * turns the name into an index, while loading walks the slots directly. Stored totals and freshly
 * summed ones both follow the order of TotalColumns, so the same index means the same total in
 * either.
 */
#include "note/NoteHeader.h"

#include "platform/db/MemTable.h"

#include <stdexcept>

int HeaderTextIndex(QAnyStringView column) {
    for (int i = 0; i < HeaderTextCount; ++i)
        if (QAnyStringView::equal(column, QLatin1String(HeaderTextColumns[size_t(i)])))
            return i;
    return -1;
}

namespace {

// Throws before a -1 can reach the size_t casts in text and setText, where it would become an
// index far outside m_texts.
int knownTextIndex(QAnyStringView column) {
    const int i = HeaderTextIndex(column);
    if (i < 0)
        throw std::invalid_argument("not a text column of the note header: " +
                                    column.toString().toStdString());
    return i;
}

} // namespace

const QString& NoteHeader::text(QAnyStringView column) const {
    return m_texts[size_t(knownTextIndex(column))];
}

void NoteHeader::setText(QAnyStringView column, const QString& value) {
    m_texts[size_t(knownTextIndex(column))] = value;
}

bool ReadStoredNote(const db::MemTable& master, StoredNote& stored) {
    // Returns before anything is written, so stored keeps what it held when there is no current
    // row.
    if (!master.isActive() || master.currentRow() < 0)
        return false;
    NoteHeader& h = stored.header;
    h.billdate = master.date(QStringLiteral("billdate"));
    h.billcode = master.text(QStringLiteral("billcode"));
    h.opName = master.text(QStringLiteral("op_name"));
    h.companyid = master.integer(QStringLiteral("companyid"));
    for (int i = 0; i < HeaderTextCount; ++i)
        h.setTextAt(i, master.text(QLatin1String(HeaderTextColumns[size_t(i)])));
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
    // A field of -1, as for an inactive table, keeps the loop from running and leaves the sum 0.
    const int field = rows.isActive() ? rows.fieldIndex(QLatin1String(column)) : -1;
    double sum = 0;
    for (int r = 0; field >= 0 && r < rows.rowCount(); ++r)
        sum += rows.value(r, field).toDouble();
    return sum;
}

NoteTotals SumNoteRows(const db::MemTable& rows) {
    NoteTotals totals{};
    for (int i = 0; i < TotalCount; ++i)
        totals[size_t(i)] = SumRowColumn(rows, TotalColumns[size_t(i)].rowColumn);
    return totals;
}
