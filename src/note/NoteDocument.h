#pragma once

#include "core/NoteSettings.h"
#include "core/SaveRequest.h"
#include "note/CustomerPricePolicy.h"
#include "note/NoteHeader.h"
#include "note/NoteSaveRequest.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class MemTable;
}

// One delivery note being entered or changed, without a window: the header by column, the rows (all
// ss_saledetail columns, computed on every post under the note's own settings, with their change log), the
// customer's pricing, the stored header and state, and the save request. It reads no process-wide setting
// after prepareNew() or load(), so any one thread may use it: the editor's UI thread, or an import's worker
// that gives it its settings. The loads of prepareNew() and load() run on workers into tables the worker
// owns; the document takes them over whole on its own thread (which then needs an event loop) and says so.
class NoteDocument : public QObject {
    Q_OBJECT

public:
    explicit NoteDocument(QObject* parent = nullptr);
    ~NoteDocument() override;

    // 0 a new note, 1 the stored note saleId().
    int mode() const { return m_mode; }
    qint64 saleId() const { return m_saleId; }

    // The settings the rows are computed and the note checked under: those in force at prepareNew() or
    // load(), or the last ones given.
    const NoteSettings& settings() const { return m_settings; }
    // Replaces the settings; the rows keep their values until they are computed again (computeRowsAgain).
    void setSettings(const NoteSettings& settings) { m_settings = settings; }

    const NoteHeader& header() const { return m_header; }
    void setHeader(const NoteHeader& header);
    // One value of the header; the setters tell nobody (the boxes that set them show them already). An
    // empty text is kept as none: the new note's insert does not name it.
    const QString& text(QAnyStringView column) const { return m_header.text(column); }
    void setText(QAnyStringView column, const QString& value);
    qint64 companyId() const { return m_header.companyid; }
    void setCompanyId(qint64 id) { m_header.companyid = id; }
    void setBillDate(const QDate& date) { m_header.billdate = date; }
    // The number as the operator's box gives it, without leading or trailing blanks: typed unless it is the
    // one the program proposed.
    void setBillCode(const QString& code);
    NoteNumberOrigin numberOrigin() const;

    db::MemTable& rows() { return *m_rows; }
    const db::MemTable& rows() const { return *m_rows; }
    // The customer's discount and price policy on this note; rows are priced by it.
    CustomerPricing& pricing() { return m_pricing; }
    // The header as loaded; empty for a new note, and for a stored note that was not found.
    const std::optional<StoredNote>& stored() const { return m_stored; }
    // A new note may be saved; a stored one only when loaded and in the normal state.
    bool editable() const;
    // The sums of the rows, not rounded.
    NoteTotals totals() const;

    // A new note under the settings in force: today, the operator, the default code-list and staff names of
    // the program, no rows; then
    // the next note number and the empty rows table from a worker. With copyId the stored note of that key
    // is copied in: its customer, texts, pricing and rows (every field but the keys, computed again).
    void prepareNew(qint64 copyId = 0);
    // The stored note of the key under the settings in force, header and rows, from a worker; loaded(false)
    // when it is not there.
    void load(qint64 saleId);
    // True from prepareNew() or load() until loaded(); only the last load started is taken over.
    bool loading() const { return m_loading; }

    // The save request of the note as it stands (NoteSaveRequest.h); nullopt when a stored note has
    // nothing to save. Throws when a stored note's header is not loaded.
    std::optional<SaveRequest> saveRequest() const;
    // As saveRequest() with the totals given (those the checks before a save computed).
    std::optional<SaveRequest> saveRequest(const NoteTotals& totals) const;

    // Appends (or inserts before the current row) a row with the defaults of a new row (goodsid 0, qty 1,
    // price 0, the customer's discount, the tax rate) and posts it. False when no row was added.
    bool appendDefaultRow(bool insertHere = false);
    // Each row computed again under the note's settings; a row whose post is refused keeps its values.
    void computeRowsAgain();
    // Takes over the rows of a table made elsewhere (a worker's), leaving it closed.
    void takeRows(db::MemTable& rows);
    // The steps of a new note's load that take over a copied note: its customer, texts and pricing (the
    // new note keeps its own date, number and operator), false when the source was not read; then each of
    // its rows as a new row: every field but the keys, then the row computation. A value that does not
    // fit ends the copy; the rows copied so far stay.
    bool ApplyCopiedHeader(const db::MemTable& source);
    void ApplyCopiedRows(const db::MemTable& source);

    // The industry template last chosen on this note: its caption, amount mode and number.
    struct TradeChoice {
        QString caption;
        int calcMode = 0;
        int number = 0;
    };
    TradeChoice& tradeChoice() { return m_trade; }
    // Changes the settings of the row computation: the window showing the note runs `write` on a worker,
    // reads the settings again, gives them to the note (setSettings), computes the rows kept again under them
    // and shows the text `write` returns, when not empty.
    void changeSettings(std::function<QString()> write) { emit settingsChangeAsked(std::move(write)); }

    // The steps the workers hand over.
    struct Loaded;
    void takeLoaded(Loaded& found);

signals:
    // The header was replaced as a whole (a load, a new note, a copy).
    void headerReset();
    // A load or a new note has been taken over; found is false for a stored note that is not there.
    void loaded(bool found);
    // changeSettings() was called.
    void settingsChangeAsked(std::function<QString()> write);

private:
    void startLoad(qint64 saleId, qint64 copyId, bool newNote);

    int m_mode = 0;
    qint64 m_saleId = 0;
    NoteHeader m_header;
    NoteSettings m_settings;
    std::unique_ptr<db::MemTable> m_rows;
    CustomerPricing m_pricing;
    TradeChoice m_trade;
    // The number a new note was given when it opened, and whether the operator typed another.
    QString m_proposedCode;
    bool m_codeTyped = false;
    std::optional<StoredNote> m_stored;
    bool m_loading = false;
    int m_generation = 0;
};

// The defaults a new row gets in each column it leaves empty (the current row, in insert or edit state): the
// tax rate of the settings, the discount of the pricing. A row that carries a picked product keeps the price
// its pick gave it, also an empty one (no earlier price found): the operator types it.
void FillNewRowDefaults(db::MemTable& rows, const CustomerPricing& pricing, const NoteSettings& settings);
