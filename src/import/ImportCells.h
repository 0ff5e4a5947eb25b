#pragma once

#include <QList>
#include <QString>

// A cell as the import reads it: without leading and trailing blanks and control characters.
QString TrimCell(const QString& text);

// The cell as a decimal number in the C locale; `fallback` when it is empty, not a number or not finite.
double CellNumber(const QString& text, double fallback = 0);

// The cell as a whole number; false when it is not one.
bool CellWholeNumber(const QString& text, int& value);

// The cell as a number: true with the value, the fallback when it is empty; false when it holds a text that
// is not a finite number in the C locale.
bool ReadCellNumber(const QString& text, double fallback, double& value);

// Where the cells of one sheet row are: its row number in the sheet (the heading row is 1) and the sheet
// column of every mapping row (-1 when not mapped).
struct ImportRowPlace {
    int sheetRow = 0;
    QList<int> columns;

    // "C5" for the cell of the mapping row; "" for a mapping row without a column.
    QString cellName(int field) const;
};

// The refusal of a cell whose text does not read as what its field takes:
// "单价1（C5）“12,5”不是数字！". The caption is the field's, without its "*".
QString UnreadableCell(const QString& caption, const QString& cell, const QString& text, const QString& what);
