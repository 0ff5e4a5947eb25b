#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace office {

// A worksheet as the import reads it: the first row names the fields, every later row is one record of
// texts (numbers in their general form, dates as "yyyy-mm-dd", with " hh:mm:ss" when they carry a time).
// A field without a caption is named "F" + its column number. Trailing empty rows are dropped; empty rows
// between records stay, so row numbers match the sheet's.
struct SheetTable {
    QStringList fields;
    QList<QStringList> rows;
};

// Bounds of what a workbook may make the reader hold in memory. Everything a read holds (the unpacked
// parts, the shared texts, the cells) is charged against maxMemoryBytes; the table of a sheet may hold at
// most minCells plus one cell per byte of the sheet's unpacked part (of the file for an .xls), so a sheet
// that names a far corner but holds little is refused instead of being widened to it.
struct WorkbookLimits {
    qint64 maxFileBytes = 256ll * 1024 * 1024;
    qint64 maxPartBytes = 256ll * 1024 * 1024; // one uncompressed part of an .xlsx
    qint64 maxMemoryBytes = 768ll * 1024 * 1024;
    qint64 minCells = 262144;
    int maxRows = 1048576;
    int maxColumns = 16384;
};

// The most sheets a workbook may list: Excel's own workbooks stay far below, and the sheet box has to hold
// them.
inline constexpr int MaxWorkbookSheets = 4096;

enum class WorkbookKind { Unknown, Xls, Xlsx };

// The kind of the file by its first bytes, whatever its extension says.
WorkbookKind workbookKindOf(const QString& path);

// Whether the file is there, within maxFileBytes and a workbook by its first bytes: "" and its kind, or the
// reason.
QString checkWorkbookFile(const QString& path, const WorkbookLimits& limits, WorkbookKind& kind);

// Asked while a workbook is read: true ends the read at once, with a reason.
using ReadStopped = std::function<bool()>;

// Both read the workbook in the reading child process (XlsChildLauncher.h), never in this one, which only
// checks the file (checkWorkbookFile) and takes the child's reply.

// Fills the names of every sheet in workbook order: "" on success, else the reason (a workbook without a
// sheet that can be read counts as damaged).
QString listWorkbookSheets(const QString& path, QStringList& names, const WorkbookLimits& limits = {},
                           const ReadStopped& stopped = {});

// Reads one sheet by its name: "" on success, else the reason; the table is left empty on failure.
QString readWorkbookSheet(const QString& path, const QString& sheet, SheetTable& table,
                          const WorkbookLimits& limits = {}, const ReadStopped& stopped = {});

} // namespace office
