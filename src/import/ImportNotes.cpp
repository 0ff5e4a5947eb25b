/*
 * Builds delivery notes from sheet rows, one at a time in m_note, and hands each complete one to
 * m_saves to be written while the next is read. row() takes the sheet rows in order: with
 * m_rowsLeft at 0 a row opens a note, gives its row count and its header, and then, like the rows
 * after it, adds product lines in one of two layouts. The first failure is kept in m_message, and
 * the note's remaining rows are only counted off. endOfSheet() must follow the last row, as it
 * reports the save still under way.
 */
#include "import/ImportNotes.h"

#include "core/AppGlobals.h"
#include "core/DateRoutines.h"
#include "core/LoadQuery.h"
#include "import/ImportCells.h"
#include "import/ImportResolve.h"
#include "import/fields/ImportFields.h"
#include "note/NoteDocument.h"
#include "note/NoteLimits.h"
#include "note/NoteSaveRequest.h"

#include <array>

namespace {

constexpr int HeaderFields = 21; // mapping rows 1..21, "*明细行数" first
// In the layout by item, cells 21 to 28 hold one price each and cell 29 the remark shared by the
// row's lines.
constexpr int ItemCount = 8;

// The ss_sale column of header fields 1..20 (0 is the row count).
const std::array<const char*, HeaderFields> HeaderColumns = {
    nullptr,   "billcode", "billdate",  "op_name",   "kh_name",         "linkman",   "phone",
    "adr",     "pactno",   "m_orderno", "invoiceno", "shph_name",       "jhfs_name", "shch_name",
    "zg_name", "kj_name",  "skr_name",  "ywy_name",  "department_name", "skfs_name", "m_remark"};

enum class LineValue { Text, Number, Whole, Date };
struct LineField {
    QString column;
    LineValue kind;
};

// The note row column of line fields 22..69 of the layout with one product line per sheet row.
const QList<LineField>& lineFields() {
    // The position is the mapping: entry i reads cell HeaderFields + i, so "qty" at index 11 takes
    // cell 32. An entry added or removed in the middle shifts every later one.
    static const QList<LineField> fields = [] {
        using L = LineValue;
        QList<LineField> f = {{QStringLiteral("tablecode"), L::Text},
                              {QStringLiteral("name"), L::Text},
                              {QStringLiteral("goodsmodal"), L::Text},
                              {QStringLiteral("texture_name"), L::Text},
                              {QStringLiteral("parea_name"), L::Text},
                              {QStringLiteral("unit_name"), L::Text},
                              {QStringLiteral("brand_name"), L::Text},
                              {QStringLiteral("color_name"), L::Text},
                              {QStringLiteral("store_name"), L::Text},
                              {QStringLiteral("packingtype_name"), L::Text},
                              {QStringLiteral("approvalno_name"), L::Text},
                              {QStringLiteral("qty"), L::Number},
                              {QStringLiteral("d_weight"), L::Number},
                              {QStringLiteral("price"), L::Number},
                              {QStringLiteral("disc"), L::Number},
                              {QStringLiteral("taxrate"), L::Number},
                              {QStringLiteral("costprice"), L::Number},
                              {QStringLiteral("d_remark"), L::Text},
                              {QStringLiteral("barcode"), L::Text},
                              {QStringLiteral("barcodecnt"), L::Whole},
                              {QStringLiteral("d_orderno"), L::Text},
                              {QStringLiteral("batchno"), L::Text},
                              {QStringLiteral("producdate"), L::Date},
                              {QStringLiteral("enddate"), L::Date},
                              {QStringLiteral("pdays"), L::Text}};
        static const char* const texts[] = {"suserdef1", "suserdef2", "suserdef3",
                                            "suserdef4", "suserdef5", "suserdef6"};
        for (const char* t : texts)
            f.append({QString::fromLatin1(t), L::Text});
        static const char* const numbers[] = {
            "fuserdef1",  "fuserdef2",  "fuserdef3",  "fuserdef4",  "fuserdef5",  "fuserdef6",
            "fuserdef7",  "fuserdef8",  "fuserdef9",  "fuserdef10", "fuserdef11", "fuserdef12",
            "fuserdef13", "fuserdef14", "fuserdef15", "width",      "height"};
        for (const char* n : numbers)
            f.append({QString::fromLatin1(n), L::Number});
        return f;
    }();
    return fields;
}

} // namespace

NoteImport::NoteImport(int kind, QStringList headings, const NoteSettings& settings, Report report)
    : m_kind(kind), m_headings(std::move(headings)), m_settings(settings), m_report(std::move(report)),
      m_note(std::make_unique<NoteDocument>()) {
    m_note->setSettings(m_settings);
}

NoteImport::~NoteImport() = default;

void NoteImport::row(const QList<QString>& cells, const ImportRowPlace& place) {
    // With a count of 3, m_rowsLeft goes 3, 2, 1, 0 over three rows; the note ends on the third,
    // and the fourth opens the next note.
    const bool first = m_rowsLeft == 0;
    if (first) {
        startNote(cells);
        if (!m_message.isEmpty()) { // the count cannot be read: the note ends with this row
            report(m_message);
            m_rowsLeft = 0;
            return;
        }
        for (int i = 1; i < HeaderFields && i < cells.size() && m_message.isEmpty(); ++i)
            if (!cells[i].isNull())
                readHeader(i, cells[i], place);
    }
    // Counted before the row is read and also when the note has already failed, so that its
    // remaining rows are not taken for the start of a new note.
    --m_rowsLeft;
    if (m_message.isEmpty()) {
        try {
            addRows(cells, place);
        } catch (const std::exception&) {
            m_message = QStringLiteral("保存失败！");
        }
    }
    if (m_rowsLeft == 0) {
        if (m_message.isEmpty())
            finishNote();
        else
            report(m_message);
    }
}

void NoteImport::endOfSheet() {
    // Needed even when no note is left open, because the last note's save has not been reported
    // yet.
    settle();
    // The sheet ended inside a note, such as a count of 5 with only 3 rows. It is reported and not
    // saved, since finishNote() runs only when the count reaches 0.
    if (m_rowsLeft > 0)
        report(QStringLiteral("明细行数错误！工作表中的明细行不足！"));
    m_rowsLeft = 0;
}

void NoteImport::report(const QString& message) {
    // Keeps the results in note order: if note 4 is refused while note 3 is still being written,
    // note 3 is waited for and reported first.
    settle();
    m_report(message.isEmpty() ? 0 : 1, m_noteNumber, message);
}

void NoteImport::settle() {
    reportSaved(m_saves.wait());
}

void NoteImport::reportSaved(const std::optional<QString>& message) {
    // Uses m_savingNumber because m_noteNumber may already belong to the note being read.
    if (message)
        m_report(message->isEmpty() ? 0 : 1, m_savingNumber, *message);
}

void NoteImport::startNote(const QList<QString>& cells) {
    // A new note of its own: the header has only what the sheet gives, the date today unless given.
    NoteHeader header;
    // m_note is reused for every note, so header, pricing and message are reset before anything is
    // read. An unmapped date column keeps this date.
    header.billdate = QDate::currentDate();
    m_note->setHeader(header);
    m_note->pricing() = {};
    m_message.clear();
    ++m_noteNumber;
    int count = 0;
    // "3" passes; an empty text, "0", "-2" and "2.5" are refused. m_rowsLeft is then left at 0, so
    // the next sheet row opens a new note.
    if (cells.isEmpty() || !CellWholeNumber(cells[0], count) || count <= 0) {
        m_message = QStringLiteral("明细行数错误！");
        return;
    }
    m_rowsLeft = count;
    // The rows table takes the columns of ss_saledetail, read once per run.
    db::MemTable& rows = m_note->rows();
    if (m_rowFields.isEmpty()) {
        // Only the columns are wanted from this query. They are kept only if it succeeded with no
        // row; otherwise the next note queries again.
        LoadQuery(rows, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid asc", 1,
                  SqlText::equals(QStringLiteral("saleid"), 0));
        if (rows.isActive() && rows.isEmpty())
            for (int f = 0; f < rows.fieldCount(); ++f)
                m_rowFields.append(rows.field(f));
    } else {
        rows.open(m_rowFields);
    }
}

void NoteImport::refuseCell(int field, const QString& text, const ImportRowPlace& place,
                            const QString& what) {
    // The first refusal wins; a later one does not replace the message.
    if (m_message.isEmpty())
        m_message =
            UnreadableCell(ImportFieldsOf(m_kind).value(field).caption, place.cellName(field), text, what);
}

void NoteImport::readHeader(int field, const QString& cell, const ImportRowPlace& place) {
    QString value = cell;
    // Works on a copy that is set back at the end, so a refused date leaves the note's header as
    // it was. Unmapped fields never get here, which is why the operator defaults below apply only
    // to mapped, empty cells.
    NoteHeader header = m_note->header();
    switch (field) {
    case 1:
        header.billcode = value;
        break;
    case 2: {
        // An empty date is today; one that does not read fails the note.
        const QString date = value.isEmpty() ? TodayText() : NormalizeDateText(0, value);
        if (date.isEmpty())
            return refuseCell(field, value, place, QStringLiteral("日期"));
        header.billdate = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        break;
    }
    case 3:
        header.opName = value.isEmpty() ? CurrentOperatorName : value;
        break;
    default:
        // Field 16 is skr_name and field 4 is kh_name; the numbers are indexes into HeaderColumns.
        if (field == 16 && value.isEmpty())
            value = CurrentOperatorName;
        if (field == 4 && m_settings.lower2upper)
            value = value.toUpper();
        header.setText(QLatin1String(HeaderColumns[size_t(field)]), value);
        break;
    }
    m_note->setHeader(header);
}

// The defaults of a line, made once for the run.
const ImportLine& NoteImport::defaultLine() {
    if (m_defaultLine.isEmpty())
        m_defaultLine = DefaultImportLine(m_settings.taxrate);
    return m_defaultLine;
}

void NoteImport::addRows(const QList<QString>& cells, const ImportRowPlace& place) {
    // A copy, so that the cells of one row do not leak into the defaults of the next.
    ImportLine line = defaultLine();
    if (m_kind == ImportNotesByItem) {
        if (HeaderFields + ItemCount < cells.size() && !cells[HeaderFields + ItemCount].isNull())
            line.insert(QStringLiteral("d_remark"), cells[HeaderFields + ItemCount]);
        // The heading is the product name and the cell its price: headings A, B, C with prices 5,
        // 0, 7 give the two lines A at 5 and C at 7.
        for (int i = HeaderFields; i < HeaderFields + ItemCount && i < cells.size(); ++i) {
            const QString name = i < m_headings.size() ? m_headings[i] : QString();
            double price = 0;
            if (cells[i].isNull() || name.isEmpty())
                continue;
            // Lines already added from this row stay in the rows table, but the message set here
            // keeps the note from being saved.
            if (!ReadCellNumber(cells[i], 0, price))
                return refuseCell(i, cells[i], place, QStringLiteral("数字"));
            if (price == 0)
                continue;
            ImportLine item = line;
            item.insert(QStringLiteral("name"), name);
            item.insert(QStringLiteral("price"), price);
            ResolveImportGoods(std::move(item), m_note->rows());
        }
        return;
    }
    const QList<LineField>& fields = lineFields();
    for (int i = 0; i < fields.size() && HeaderFields + i < cells.size(); ++i) {
        const QString& cell = cells[HeaderFields + i];
        if (cell.isNull())
            continue;
        const QString& column = fields[i].column;
        switch (fields[i].kind) {
        case LineValue::Text:
            line.insert(column, cell);
            break;
        case LineValue::Number: {
            double number = 0;
            // An empty cell keeps the number the default line has for the column, or 0 if it has
            // none.
            if (!ReadCellNumber(cell, line.value(column).toDouble(), number))
                return refuseCell(HeaderFields + i, cell, place, QStringLiteral("数字"));
            line.insert(column, number);
            break;
        }
        case LineValue::Whole: {
            // An empty cell counts as 1.
            int n = 1;
            if (!cell.isEmpty() && !CellWholeNumber(cell, n))
                return refuseCell(HeaderFields + i, cell, place, QStringLiteral("整数"));
            line.insert(column, n);
            break;
        }
        case LineValue::Date:
            // An empty date cell leaves the column as the default line has it.
            if (!cell.isEmpty()) {
                const QString date = NormalizeDateText(0, cell);
                if (date.isEmpty())
                    return refuseCell(HeaderFields + i, cell, place, QStringLiteral("日期"));
                line.insert(column, date);
            }
            break;
        }
    }
    // A row with neither code nor name adds no product line, yet it still uses up one of the
    // note's counted rows.
    if (!line.value(QStringLiteral("tablecode")).toString().isEmpty() ||
        !line.value(QStringLiteral("name")).toString().isEmpty())
        ResolveImportGoods(std::move(line), m_note->rows());
}

void NoteImport::finishNote() {
    const QString customer = m_note->text(u"kh_name");
    if (customer.isEmpty())
        return report(QStringLiteral("客户名称为空！"));
    if (!m_note->rows().isActive() || m_note->rows().isEmpty())
        return report(QStringLiteral("产品明细为空！"));
    const NoteTotals totals = m_note->totals();
    if (!m_settings.amtminus && totals[TotalAmountIndex] < 0)
        return report(QStringLiteral("总金额不能为负数！"));
    // As in the editor: an amount beyond what the capital amount holds, or a number beyond its column.
    if (const QString beyond = NoteBeyondLimits(m_note->rows(), totals); !beyond.isEmpty())
        return report(beyond);
    std::optional<SaveRequest> request;
    try {
        // The customer is resolved only after the checks above, so a note refused by them never
        // gets this far.
        m_note->setCompanyId(ResolveImportCustomer(customer, m_note->text(u"linkman"), m_note->text(u"phone"),
                                                   m_note->text(u"adr")));
        request = m_note->saveRequest();
    } catch (const std::exception&) {
        request.reset();
    }
    if (!request)
        return report(QStringLiteral("保存失败！"));
    // The note is written while the next one is read; the one written before is reported first.
    reportSaved(
        m_saves.start([request = std::move(*request)] { return RunNoteSaveRequest(request).message; }));
    // Set after reportSaved(), which still needs the number of the note before: starting the save
    // of note 4 reports note 3, and only then does this become 4.
    m_savingNumber = m_noteNumber;
}
