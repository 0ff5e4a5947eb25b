#pragma once

#include "platform/office/Cell.h"

#include <QList>
#include <QString>

namespace kvxtest {

// A cell as a reader found it: its kind, its text or number, and (where the format keeps it) the number
// format it carries.
struct ReadCell {
    office::CellKind kind = office::CellKind::Empty;
    QString text;
    double number = 0;
    QString format;
};

// The rows of one sheet, the caption row first; rows are padded to the same length.
struct ReadSheet {
    QString name;
    QList<QList<ReadCell>> rows;
    const ReadCell& at(int row, int column) const { return rows.at(row).at(column); }
};

// Readers of the spreadsheet exports. Each returns the sheets it found, empty with *error set on failure.
// XLSX: unzipped with libzip, the sheet and style XML read with QXmlStreamReader.
QList<ReadSheet> readXlsx(const QString& path, QString* error = nullptr);
// XLS: read with FreeXL (no number formats).
QList<ReadSheet> readXls(const QString& path, QString* error = nullptr);
// The Excel 2003 XML spreadsheet.
QList<ReadSheet> readXmlSpreadsheet(const QString& path, QString* error = nullptr);

} // namespace kvxtest
