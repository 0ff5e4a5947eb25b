#pragma once

#include "core/DataAccess.h"

#include <QString>

namespace db {
class MemTable;
}

// One print style as the print engine reads it (pr_printcfg).
struct PrintStyle {
    bool found = false;
    int printcfgid = 0;
    QString printFile;    // PrintFile, a file of Print/
    QString mydefineName; // the style's own title text
    QString styleName;
    int flag = 0; // PrintStyleFlag
};

// Reads the style row into FDM_PrintFile and takes its values; `found` is false without a row.
// "" on success, else the reason (the row could not be read).
QString ReadPrintStyle(int printcfgid, PrintStyle& style);

// The template file of a style: AppRoot/Print/ + the stored name. The name must be a bare file name that
// stays inside Print/ (no folders, no "..", no link out of the folder); when no file has that exact name, a
// file whose name differs only in case is taken. "" with the reason in `error` when the name is refused or
// no such file exists.
QString PrintTemplatePath(const QString& printFile, QString* error = nullptr);

// Whether the style's file is missing from Print/: a bare name without a file of that name (in any case).
bool PrintTemplateMissing(const QString& printFile);

// The path a style's template is written to or removed from: AppRoot/Print/ + the stored name (or the file
// whose name differs only in case). Refused, "" with the reason, when the name is not a bare file name or the
// entry is a link. The file need not exist.
QString WritablePrintTemplatePath(const QString& printFile, QString* error = nullptr);

// The style lists of the program's windows, each with its condition and order (default styles first).
enum class PrintStyleList {
    NoteEditor,     // note and label styles, for the editor's print-style box
    NoteQuery,      // note and label styles, for the note query's print menu
    ExportPictures, // note styles, for the export of print pictures
    StatementPrint, // statement styles, for the statement print menu
    StatementMail,  // statement styles, for the statement e-mail
};
// Loads "printcfgid,stylename" of the list's styles into the target.
LoadResult LoadPrintStyleList(db::MemTable& target, PrintStyleList list);
// Loads every column of the styles of one kind, for the print-style manager.
LoadResult LoadPrintStylesOfKind(db::MemTable& target, int flag);
