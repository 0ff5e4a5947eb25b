#pragma once

// A program folder, workbooks written through libxlsxwriter, an import run on them and look-ups.

#include "core_save/SaveFixture.h"
#include "import/RunImport.h"
#include "import/fields/ImportFields.h"
#include "support/QtPrinters.h"
#include "support/RecordingProgress.h"

#include <QVariant>
#include <xlsxwriter.h>

namespace kvxtest {

// One sheet: a heading row and data rows; a cell that holds a double is written as a number.
struct SheetContent {
    QStringList headings;
    QList<QVariantList> rows;
    QString name = "Sheet1";
};

inline QString WriteWorkbook(const QString& path, const SheetContent& content) {
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, content.name.toUtf8().constData());
    for (int c = 0; c < content.headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), content.headings[c].toUtf8().constData(), nullptr);
    for (int r = 0; r < content.rows.size(); ++r) {
        for (int c = 0; c < content.rows[r].size(); ++c) {
            const QVariant& v = content.rows[r][c];
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
            else if (!v.toString().isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                       v.toString().toUtf8().constData(), nullptr);
        }
    }
    workbook_close(book);
    return path;
}

struct RecordingSink : ImportSink {
    int kind = 0;
    QStringList successes, errors, all; // all: every report in the order given
    RecordingProgress progress;
    void AddImportResult(int error, int number, const QString& text) override {
        const QString line = ImportResultLine(kind, error, number, text);
        (error ? errors : successes) << line;
        all << line;
    }
};

class ImportFixture : public SaveFixture {
protected:
    // Writes the sheet as a workbook, reads it back as the wizard does and imports it auto-matched, notes
    // under the settings given (by default those in force, as the wizard gives them).
    RecordingSink import(int kind, const SheetContent& content,
                         const NoteSettings& settings = CurrentNoteSettings()) {
        const QString path = WriteWorkbook(folder.file("in.xlsx"), content);
        ImportJob job;
        job.kind = kind;
        job.settings = settings;
        EXPECT_EQ(office::readWorkbookSheet(path, content.name, job.sheet), "");
        job.mapped = AutoMatchFields(ImportFieldsOf(kind), job.sheet.fields);
        RecordingSink sink;
        sink.kind = kind;
        RunImport(job, sink, &sink.progress);
        return sink;
    }
};

} // namespace kvxtest
