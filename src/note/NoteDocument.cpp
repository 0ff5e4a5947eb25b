/*
 * Keeps one note's header, rows, pricing and settings together, loads them through a worker and
 * builds the save request from them. prepareNew() and load() take the settings in force and start
 * a load; the worker fills a Loaded, and takeLoaded() moves it into the document unless a later
 * load has begun. Posting a row runs the hook set in the constructor, which fills a new row's
 * defaults and computes the row, so copying, appending and recomputing rows all work by posting
 * them.
 */
#include "note/NoteDocument.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/RecordKeys.h"
#include "core/SystemSettings.h"
#include "note/NoteRowTable.h"
#include "note/NoteSaveRequest.h"
#include "note/NoteState.h"
#include "platform/db/MemTable.h"

#include <QDateTime>
#include <string_view>

// What one load brings back. The worker fills it and the document's thread reads it only in
// takeLoaded(), so the two do not share the document's own tables.
struct NoteDocument::Loaded {
    int generation = 0;
    bool newNote = false;
    QString number;
    db::MemTable master;
    db::MemTable rows;
    db::MemTable copiedMaster;
    db::MemTable copiedRows;
};

namespace {

const char RowsTable[] = "ss_saledetail a";

void loadHeader(db::MemTable& master, qint64 saleId) {
    LoadQuery(master, QueryMode::AllRows, SaleJoinFrom, SaleJoinFields, "saleid asc", 1,
              SqlText::equals(QStringLiteral("saleid"), saleId));
}

void loadRows(db::MemTable& rows, qint64 saleId) {
    LoadQuery(rows, QueryMode::AllRows, RowsTable, "*", NoteRowOrder, 1,
              SqlText::equals(QStringLiteral("saleid"), saleId));
}

// The header of a new note: today, the operator and the program's default names.
NoteHeader newHeader() {
    NoteHeader h;
    h.billdate = QDate::currentDate();
    h.opName = CurrentOperatorName;
    const std::pair<const char*, const QString*> defaults[] = {
        {"shph_name", &DefaultBatchNoName},   {"jhfs_name", &DefaultDeliveryTypeName},
        {"shch_name", &DefaultCarNoName},     {"zg_name", &DefaultSupervisorName},
        {"kj_name", &DefaultAccountantName},  {"skr_name", &DefaultPayeeName},
        {"ywy_name", &CurrentOperatorName},   {"department_name", &CurrentDepartmentName},
        {"skfs_name", &DefaultChargeTypeName}};
    for (const auto& [column, value] : defaults)
        h.setText(QLatin1String(column), value->isEmpty() ? QString() : *value);
    return h;
}

// A copied value as the target field takes it: dates keep their day, date-times their whole seconds;
// a null stays null, so the new row's defaults fill it.
QVariant copiedValue(db::FieldType type, const QVariant& value) {
    // An empty text counts as null too, so the defaults also fill a column whose source held an
    // empty string.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    switch (type) {
    case db::FieldType::Text:
        return value.toString();
    case db::FieldType::Date:
        return value.toDate();
    case db::FieldType::DateTime: {
        QDateTime at = value.toDateTime();
        // Takes off the milliseconds: 10:15:30.250 becomes 10:15:30.000.
        return at.addMSecs(-at.time().msec());
    }
    case db::FieldType::Boolean:
        return value.toBool();
    case db::FieldType::Integer:
    case db::FieldType::Number:
        return value.toDouble();
    }
    return value;
}

} // namespace

void FillNewRowDefaults(db::MemTable& rows, const CustomerPricing& pricing, const NoteSettings& settings) {
    const std::pair<const char*, QVariant> defaults[] = {
        {"goodsid", 0}, {"qty", 1}, {"price", 0}, {"disc", pricing.discount}, {"taxrate", settings.taxrate}};
    // Read before the loop, which may itself set an empty goodsid to 0. A row with goodsid 12 and
    // no price keeps the price null, while a row without a product gets 0.
    const bool picked = rows.integer(QStringLiteral("goodsid")) > 0;
    for (const auto& [field, value] : defaults)
        if (rows.isNull(QLatin1String(field)) && !(picked && field == std::string_view("price")))
            rows.setValue(QLatin1String(field), value);
}

NoteDocument::NoteDocument(QObject* parent) : QObject(parent), m_rows(std::make_unique<db::MemTable>()) {
    // Defaults go in before the computation so that it works on filled columns. They are limited
    // to inserted rows: a column the operator empties in an existing row stays empty. The hook
    // reads the pricing and settings at the time of the post, so replaced settings apply from the
    // next post on.
    m_rows->setBeforePost([this](db::MemTable& rows) {
        if (rows.state() == db::TableState::Insert)
            FillNewRowDefaults(rows, m_pricing, m_settings);
        ComputeNoteRow(rows, m_settings);
        return true;
    });
}

NoteDocument::~NoteDocument() {
    // The hook holds this document's pointer and uses m_pricing, which is destroyed before m_rows,
    // so it is removed first.
    m_rows->setBeforePost({});
}

void NoteDocument::setText(QAnyStringView column, const QString& value) {
    m_header.setText(column, value.isEmpty() ? QString() : value);
}

void NoteDocument::setHeader(const NoteHeader& header) {
    m_header = header;
    // A header given from outside has no proposed number, so numberOrigin() reports Given until a
    // number is typed.
    m_proposedCode.clear();
    m_codeTyped = false;
    emit headerReset();
}

void NoteDocument::setBillCode(const QString& typed) {
    const QString code = typed.trimmed();
    m_header.billcode = code;
    // Typing the proposed number again clears the mark. Without a proposed number, as on a stored
    // note, every non-empty code counts as typed.
    m_codeTyped = code != m_proposedCode;
}

NoteNumberOrigin NoteDocument::numberOrigin() const {
    if (m_codeTyped)
        return NoteNumberOrigin::Typed;
    return m_mode == 0 && !m_proposedCode.isEmpty() && m_header.billcode == m_proposedCode
               ? NoteNumberOrigin::Proposed
               : NoteNumberOrigin::Given;
}

bool NoteDocument::editable() const {
    if (m_mode == 0)
        return true;
    return m_stored && NoteEditable(m_stored->billstate);
}

NoteTotals NoteDocument::totals() const {
    return SumNoteRows(*m_rows);
}

// The new header is shown at once with its defaults; number, rows and a copied note follow in
// takeLoaded(). The pricing is cleared here so that the previous customer's discount does not
// reach the new rows.
void NoteDocument::prepareNew(qint64 copyId) {
    m_settings = CurrentNoteSettings();
    m_mode = 0;
    m_saleId = 0;
    m_stored.reset();
    m_pricing = {};
    m_header = newHeader();
    emit headerReset();
    startLoad(0, copyId, true);
}

// The previous header, rows and stored state stay in place until takeLoaded() replaces them;
// loading() tells that they are out of date.
void NoteDocument::load(qint64 saleId) {
    m_settings = CurrentNoteSettings();
    m_mode = 1;
    m_saleId = saleId;
    startLoad(saleId, 0, false);
}

void NoteDocument::startLoad(qint64 saleId, qint64 copyId, bool newNote) {
    m_loading = true;
    m_proposedCode.clear();
    m_codeTyped = false;
    // Shared between the worker and the step it hands over, so the tables live until takeLoaded()
    // is done with them.
    auto found = std::make_shared<Loaded>();
    // Each load gets the next number. If load 4 is still running when load 5 starts, the result of
    // 4 no longer matches and is dropped.
    found->generation = ++m_generation;
    found->newNote = newNote;
    StartWorker(this, [found, saleId, copyId](Worker<NoteDocument>& w) {
        ScopedStep done(
            [last = w.step([found](NoteDocument& d) { d.takeLoaded(*found); })] { Synchronize(last); });
        if (found->newNote) {
            found->number = NextBillCodeStandalone(4);
        } else {
            loadHeader(found->master, saleId);
        }
        // A new note passes key 0, which brings the table's columns without rows; copied rows need
        // those columns to be appended.
        loadRows(found->rows, saleId);
        if (copyId > 0) {
            loadHeader(found->copiedMaster, copyId);
            loadRows(found->copiedRows, copyId);
        }
    });
}

void NoteDocument::takeLoaded(Loaded& found) {
    if (found.generation != m_generation)
        return; // a later load replaces this one
    m_loading = false;
    bool ok = true;
    if (found.newNote) {
        m_header.billcode = found.number;
        // Kept beside the header so that a later change by the operator can be told from the
        // number given here.
        m_proposedCode = found.number;
        m_codeTyped = false;
        // Sets the pricing before the copied rows are posted below, because the hook takes the
        // discount for empty columns from it. The false result of a note without a copy is of no
        // concern here.
        ApplyCopiedHeader(found.copiedMaster);
    } else {
        StoredNote stored;
        ok = ReadStoredNote(found.master, stored);
        if (ok) {
            m_stored = stored;
            m_header = stored.header;
            m_pricing = {stored.customerDiscount, stored.customerPriceLevel};
        } else {
            // Without a stored header editable() is false, so a note that was not found cannot be
            // changed as if it were loaded.
            m_stored.reset();
        }
    }
    // Must come before the copied rows, which are appended to this table. A table that was not
    // loaded is not active, and the rows then stay as they are.
    if (found.rows.isActive())
        m_rows->take(found.rows);
    if (found.copiedRows.isActive())
        ApplyCopiedRows(found.copiedRows);
    // Listeners get the new header first, then the news that the load is finished.
    emit headerReset();
    emit loaded(ok);
}

void NoteDocument::takeRows(db::MemTable& rows) {
    m_rows->take(rows);
}

bool NoteDocument::ApplyCopiedHeader(const db::MemTable& source) {
    StoredNote copied;
    if (!ReadStoredNote(source, copied))
        return false;
    m_header.companyid = copied.header.companyid;
    // Every text is replaced, so an empty text in the source clears the default name that
    // newHeader() had put there.
    for (int i = 0; i < HeaderTextCount; ++i)
        if (const QString& text = copied.header.textAt(i); !text.isEmpty())
            m_header.setTextAt(i, text);
        else
            m_header.setTextAt(i, QString());
    m_pricing = {copied.customerDiscount, copied.customerPriceLevel};
    return true;
}

void NoteDocument::ApplyCopiedRows(const db::MemTable& source) {
    db::MemTable& rows = *m_rows;
    if (!source.isActive() || !rows.isActive())
        return;
    try {
        for (int r = 0; r < source.rowCount(); ++r) {
            rows.append();
            for (int f = 0; f < rows.fieldCount(); ++f) {
                const db::FieldDef& field = rows.field(f);
                // Columns are matched by name, so the two tables may differ in order or number of
                // columns. The keys are left out because the copy is a new record of another note.
                const int from = source.fieldIndex(field.name);
                if (from < 0 || field.name == QLatin1String("saleid") ||
                    field.name == QLatin1String("saledetailid"))
                    continue;
                rows.setValue(f, copiedValue(field.type, source.value(r, from)));
            }
            // A refused post drops that row only and the copy goes on. An exception ends it: if
            // the third of five rows throws, that row is cancelled and the first two stay.
            if (!rows.post())
                rows.cancel();
        }
    } catch (const std::exception&) {
        rows.cancel();
    }
    rows.first();
}

bool NoteDocument::appendDefaultRow(bool insertHere) {
    db::MemTable& rows = *m_rows;
    if (!rows.isActive())
        return false;
    // A row still being edited is posted first; if it is refused, no row is added and the edit
    // stays open.
    if (rows.state() != db::TableState::Browse && !rows.post())
        return false;
    if (!(insertHere ? rows.insert() : rows.append()))
        return false;
    FillNewRowDefaults(rows, m_pricing, m_settings);
    if (rows.post())
        return true;
    rows.cancel();
    return false;
}

// Opens and posts each row without changing it, just to run the hook. The rows are then in edit
// state, so no defaults are filled in, and the current row is restored at the end.
void NoteDocument::computeRowsAgain() {
    db::MemTable& rows = *m_rows;
    if (!rows.isActive())
        return;
    const int current = rows.currentRow();
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (!rows.moveTo(r) || !rows.edit())
            continue;
        try {
            if (!rows.post())
                rows.cancel();
        } catch (const std::exception&) {
            rows.cancel();
        }
    }
    rows.moveTo(current);
}

std::optional<SaveRequest> NoteDocument::saveRequest() const {
    return saveRequest(totals());
}

// Gathers the document's state into one input, so the request depends on that and the rows alone.
// The number's origin is worked out at this moment, and m_stored is empty for a new note.
std::optional<SaveRequest> NoteDocument::saveRequest(const NoteTotals& totals) const {
    NoteSaveInput input;
    input.billMode = m_mode;
    input.saleId = m_saleId;
    input.header = m_header;
    input.numberOrigin = numberOrigin();
    input.totals = totals;
    input.stored = m_stored;
    input.amountUnit = m_settings.amtunit;
    return BuildNoteSaveRequest(input, *m_rows);
}
