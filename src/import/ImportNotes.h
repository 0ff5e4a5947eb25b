#pragma once

#include "core/NoteSettings.h"
#include "import/ImportResolve.h"
#include "import/NoteSaveQueue.h"
#include "platform/db/MemTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class NoteDocument;
struct ImportRowPlace;

// The note step of an import run: groups consecutive sheet rows into delivery notes by their "*明细行数",
// makes their rows through ResolveImportGoods, checks each note and saves it as a new delivery note
// through the note's own save request. One report per note, in the order of the notes: report(error, note
// number, reason). A note is written while the next one is read; endOfSheet() waits for the last. Every note
// is computed and checked under the settings the import is given; nothing process-wide is read but the
// operator's name, so the import may run on a worker.
class NoteImport {
public:
    using Report = std::function<void(int error, int number, const QString& text)>;

    // kind: ImportNotesByLine or ImportNotesByItem; headings: the sheet column mapped to each mapping row
    // ("" when not mapped), whose names are the products of the item columns.
    NoteImport(int kind, QStringList headings, const NoteSettings& settings, Report report);
    ~NoteImport();

    // One sheet row: the trimmed cell of every mapping row, a null text for a row not mapped, and where
    // they are. A date or number that does not read fails the note, naming the cell and its text.
    void row(const QList<QString>& cells, const ImportRowPlace& place);
    // The sheet has ended: a note still waiting for rows is reported.
    void endOfSheet();

private:
    void startNote(const QList<QString>& cells);
    void readHeader(int field, const QString& value, const ImportRowPlace& place);
    const ImportLine& defaultLine();
    void addRows(const QList<QString>& cells, const ImportRowPlace& place);
    // The note's failure over a cell that does not read as `what`.
    void refuseCell(int field, const QString& text, const ImportRowPlace& place, const QString& what);
    void finishNote();
    // Reports the current note, after the one being saved.
    void report(const QString& message);
    // Waits for the note being saved, if any, and reports it.
    void settle();
    // Reports the result of the note that was being saved, if there is one.
    void reportSaved(const std::optional<QString>& message);

    int m_kind;
    QStringList m_headings;
    NoteSettings m_settings;
    Report m_report;
    std::unique_ptr<NoteDocument> m_note; // the note being read, one after another
    QList<db::FieldDef> m_rowFields;
    int m_rowsLeft = 0;
    int m_noteNumber = 0;
    QString m_message; // the note's failure so far; its later rows are only counted
    ImportLine m_defaultLine;
    NoteSaveQueue m_saves;
    int m_savingNumber = 0; // the number of the note being saved
};
