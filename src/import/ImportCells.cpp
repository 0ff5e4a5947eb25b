#include "import/ImportCells.h"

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
    value = n;
    return true;
}
