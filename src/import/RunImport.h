#pragma once

#include "core/NoteSettings.h"
#include "core/SystemSettings.h"
#include "platform/office/WorkbookReader.h"

#include <QString>
#include <QStringList>

namespace os {
class Progress;
}

// What the wizard prepared for one run: the kind, the whole sheet, for every mapping row in the grid's
// order (ImportFieldsOf) the name of its sheet column ("" when not mapped; a name of MappingColumnNames or a
// caption), and the settings the notes are
// computed and checked under: a copy of those in force where the job is made (the UI thread), which the
// run keeps to its end.
struct ImportJob {
    int kind = 0;
    office::SheetTable sheet;
    QStringList mapped;
    NoteSettings settings = CurrentNoteSettings();
};

// Where a run reports. Called on the thread of the run.
class ImportSink {
public:
    virtual ~ImportSink() = default;
    // One result line: error 0 success, else failure; number is the sheet row (goods, customers) or the
    // note number; text the reason of a failure.
    virtual void AddImportResult(int error, int number, const QString& text) = 0;
};

// The line a result shows: "导入成功！行(n)" / "导入失败！行(n)" + text for goods and customers,
// "导入成功！第(n)笔送货单！" / "导入失败！第(n)笔送货单！" + text for notes.
QString ImportResultLine(int kind, int error, int number, const QString& text);

// Imports every row of the sheet, one result line per goods or customer row (numbered from 2) or per note,
// going on after a failed row; every failure line is written to the error log under "C_10000" at the end.
// The progress, when given, counts the sheet rows handled; the import always runs to the end of the sheet.
void RunImport(const ImportJob& job, ImportSink& sink, os::Progress* progress = nullptr);
