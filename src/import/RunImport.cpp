#include "import/RunImport.h"

#include "core/ErrorLog.h"
#include "import/ImportCells.h"
#include "import/ImportMasterRow.h"
#include "import/ImportNotes.h"
#include "import/fields/ImportFields.h"
#include "platform/os/Progress.h"

#include <optional>

namespace {

bool isNoteKind(int kind) {
    return kind == ImportNotesByLine || kind == ImportNotesByItem;
}

// The sheet column of every mapping row, -1 when it is not mapped (or the sheet has no such column); a
// caption that several columns share stands for the first of them.
QList<int> mappedColumns(const ImportJob& job) {
    const QStringList names = MappingColumnNames(job.sheet.fields);
    QList<int> columns;
    for (const QString& name : job.mapped) {
        int column = name.isEmpty() ? -1 : int(names.indexOf(name));
        if (column < 0 && !name.isEmpty())
            column = int(job.sheet.fields.indexOf(name));
        columns.append(column);
    }
    return columns;
}

// The caption of the sheet column of every mapping row, "" when it is not mapped.
QStringList mappedCaptions(const ImportJob& job, const QList<int>& columns) {
    QStringList captions;
    for (int c : columns)
        captions << (c < 0 ? QString() : job.sheet.fields.value(c));
    return captions;
}

// The trimmed cells of a sheet row by mapping row; a null text for a row not mapped.
QList<QString> cellsOf(const QStringList& row, const QList<int>& columns) {
    QList<QString> cells;
    cells.reserve(columns.size());
    for (int c : columns) {
        if (c < 0)
            cells.append(QString());
        else {
            // A mapped cell is never null, even when empty.
            const QString text = c < row.size() ? TrimCell(row[c]) : QString();
            cells.append(text.isNull() ? QStringLiteral("") : text);
        }
    }
    return cells;
}

} // namespace

QString ImportResultLine(int kind, int error, int number, const QString& text) {
    const QString head = error ? QStringLiteral("导入失败！") : QStringLiteral("导入成功！");
    const QString line = isNoteKind(kind) ? head + "第(" + QString::number(number) + ")笔送货单！"
                                          : head + "行(" + QString::number(number) + ")";
    return error ? line + text : line;
}

void RunImport(const ImportJob& job, ImportSink& sink, os::Progress* progress) {
    QStringList errors;
    const auto report = [&](int error, int number, const QString& text) {
        sink.AddImportResult(error, number, text);
        if (error)
            errors << ImportResultLine(job.kind, error, number, text);
    };
    const os::ProgressScope rowsDone(progress, {}, job.sheet.rows.size());
    ImportRowPlace place{1, mappedColumns(job)};
    std::optional<NoteImport> notes;
    if (isNoteKind(job.kind))
        notes.emplace(job.kind, mappedCaptions(job, place.columns), job.settings, report);
    int rowNumber = 2;
    for (const QStringList& row : job.sheet.rows) {
        const QList<QString> cells = cellsOf(row, place.columns);
        place.sheetRow = rowNumber;
        if (notes) {
            notes->row(cells, place);
        } else {
            QString result;
            try {
                result = ImportMasterRow(job.kind, cells, place);
            } catch (const std::exception&) {
                result = QStringLiteral("保存失败！");
            }
            report(result.isEmpty() ? 0 : 1, rowNumber, result);
        }
        rowsDone.update(rowNumber - 1); // the data rows handled, below the heading row
        ++rowNumber;
    }
    if (notes)
        notes->endOfSheet();
    for (const QString& line : errors)
        WriteErrorLog(0, -1, -1, QStringLiteral("C_10000"), line);
}
