#pragma once

#include <QString>
#include <QVariant>

namespace db {

// The kinds of value a memory table's field holds.
enum class FieldType : quint8 { Integer, Number, Text, Date, DateTime, Boolean };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    bool readOnly = false;
};

// The field type of a declared SQLite column type (INTEGER, REAL, TEXT, DATE, DATETIME, BOOLEAN and their
// usual spellings); false when the declaration names none of them.
bool fieldTypeOfDeclaration(const QString& declaredType, FieldType* type);

// Converts a value to the field type: the null QVariant and empty text give null (an invalid QVariant).
// Throws DbError when the value cannot be read as that type.
QVariant convertToField(FieldType type, const QVariant& value);

// The text of a value as the database stores it: dates "yyyy-MM-dd", date-times "yyyy-MM-dd hh:mm:ss".
QString storageText(const QVariant& value);

} // namespace db
