#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The kinds of an import run (the wizard's ImportMode).
enum ImportKind {
    ImportGoods = 0,
    ImportCustomers = 1,
    ImportNotesByLine = 2, // a note spans rows, one product line per row
    ImportNotesByItem = 3, // one note per row, products as item columns
};

// How a master-data import turns a cell into the value of its column.
enum class CellConversion {
    Code,      // tablecode: empty takes the next number
    Name,      // name, also namecode; customers upper-cased
    Category,  // category name to its key, 0 when none has the name
    Number,    // decimal number in the C locale, 0 when empty; any other text refuses the row
    PriceRule, // price-rule text to useprice 0..8, 0 when empty; any other text refuses the row
    Text,
};

// One row of the mapping grid: the caption (a leading "*" marks it required), the target column of goods
// and customers ("" for notes) and its conversion.
struct ImportField {
    QString caption;
    QString column;
    CellConversion conversion = CellConversion::Text;
};

// The mapping rows of a kind, in the grid's order.
const QList<ImportField>& ImportFieldsOf(int kind);

// Whether the caption marks a required field.
bool IsRequiredCaption(const QString& caption);

// What a master-data kind writes to: table, key, duplicate label, category table and key, numbering row.
struct MasterKind {
    QString table;
    QString key;
    QString label;
    QString categoryTable;
    QString categoryKey;
    int billConfigId;
    QString nameLabel; // the refusal of a row without a name
};
const MasterKind& MasterKindOf(int kind);

// The price-rule texts of useprice 0..8: an empty text is 0, any other text -1.
int PriceRuleOf(const QString& text);

// For every mapping row, the first sheet field whose name equals its caption, or "*" + whose name does;
// "" when none does.
QStringList AutoMatchFields(const QList<ImportField>& fields, const QStringList& sheetFields);

// The letters of a sheet column from 0: "A", ..., "Z", "AA", ...
QString ColumnLetters(int column);

// The names the mapping offers for the sheet's columns, one for each: its caption, and where several
// columns share a caption, the caption with the column's letters ("单价（C列）") for each of them.
QStringList MappingColumnNames(const QStringList& fields);
