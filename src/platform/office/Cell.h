#pragma once

#include <QString>

namespace office {

enum class CellKind { Empty, Text, Number, Boolean };

// One value of an exported sheet. A number or a flag also carries the text it is shown as, which the
// plain-text formats write; the spreadsheet formats write the value itself.
struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;

    static Cell empty() { return {}; }
    static Cell fromText(const QString& text) { return {CellKind::Text, 0, text}; }
    static Cell fromNumber(double value, const QString& shown) { return {CellKind::Number, value, shown}; }
    static Cell fromBoolean(bool value, const QString& shown) {
        return {CellKind::Boolean, value ? 1.0 : 0.0, shown};
    }
    bool isEmpty() const { return kind == CellKind::Empty || (kind == CellKind::Text && text.isEmpty()); }
};

} // namespace office
