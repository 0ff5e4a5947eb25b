/*
 * Turns the text of sheet cells into trimmed text, numbers and refusal messages; numbers are read
 * in the C locale, so the same sheet gives the same values whatever the machine's regional
 * settings.
 */
#include "import/ImportCells.h"

#include "import/fields/ImportFields.h"

#include <QLocale>
#include <cmath>

namespace {

bool isBlank(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

QString TrimCell(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

double CellNumber(const QString& text, double fallback) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool CellWholeNumber(const QString& text, int& value) {
    bool ok = false;
    const int n = QLocale::c().toInt(text, &ok);
    if (!ok)
        return false;
    // Written only on success, so a caller's preset value survives a text that does not read.
    value = n;
    return true;
}

bool ReadCellNumber(const QString& text, double fallback, double& value) {
    if (text.isEmpty()) {
        value = fallback;
        return true;
    }
    bool ok = false;
    const double read = QLocale::c().toDouble(text, &ok);
    // Texts such as "inf" and "nan" convert without an error, so the finite test is what refuses
    // them.
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

QString ImportRowPlace::cellName(int field) const {
    const int column = field >= 0 && field < columns.size() ? columns[field] : -1;
    return column < 0 ? QString() : ColumnLetters(column) + QString::number(sheetRow);
}

QString UnreadableCell(const QString& caption, const QString& cell, const QString& text,
                       const QString& what) {
    QString name = caption;
    if (name.startsWith(QLatin1Char('*')))
        name.remove(0, 1);
    // One arg call with all four texts: a cell text holding "%1" is not itself replaced.
    return QStringLiteral("%1（%2）“%3”不是%4！").arg(name, cell, text, what);
}
