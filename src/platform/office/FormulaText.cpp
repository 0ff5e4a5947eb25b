#include "platform/office/FormulaText.h"

#include <QRegularExpression>

namespace office {

bool readsAsFormula(const QString& text) {
    static const QRegularExpression plainNumber(
        QStringLiteral("^[+-]?(?:(?:\\d+|\\d{1,3}(?:,\\d{3})+)(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?%?$"));
    return !text.isEmpty() && QStringView(u"=+-@").contains(text.front()) &&
           !plainNumber.match(text).hasMatch();
}

} // namespace office
