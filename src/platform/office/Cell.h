#pragma once

#include <QString>

namespace office {

enum class CellKind { Empty, Text, Number, Boolean };

// One value of an exported sheet. A number or a flag also carries the text it is shown as, which the
// plain-text formats write; the spreadsheet formats write the value itself, and XLS and XLSX write a number
// with its own number format where it has one, else with its column's.
struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;
    QString format;

    static Cell empty() { return {}; }
    static Cell fromText(const QString& text) { return {CellKind::Text, 0, text, {}}; }
    static Cell fromNumber(double value, const QString& shown, const QString& format = {}) {
        return {CellKind::Number, value, shown, format};
    }
    static Cell fromBoolean(bool value, const QString& shown) {
        return {CellKind::Boolean, value ? 1.0 : 0.0, shown, {}};
    }
    bool isEmpty() const { return kind == CellKind::Empty || (kind == CellKind::Text && text.isEmpty()); }
};

} // namespace office
