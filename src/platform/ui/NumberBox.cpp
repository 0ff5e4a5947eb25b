#include "platform/ui/NumberBox.h"

#include <QLineEdit>
#include <QToolTip>
#include <cmath>

namespace ui {

namespace {

struct NumberParts {
    bool otherCharacters = false;
    int points = 0;
    int signs = 0;
    int decimals = 0;
    int significant = 0;
};

NumberParts partsOf(const QString& text, const QLocale& locale) {
    NumberParts parts;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    bool leading = true;
    for (const QChar c : text) {
        if (c.isDigit()) {
            if (parts.points > 0)
                ++parts.decimals;
            if (c != u'0' || !leading) {
                leading = false;
                ++parts.significant;
            }
        } else if (point.contains(c) || c == u'.') {
            ++parts.points;
        } else if (c == u'-' || c == u'+') {
            ++parts.signs;
        } else if (!group.contains(c) && !c.isSpace()) {
            parts.otherCharacters = true;
        }
    }
    return parts;
}

} // namespace

NumberBox::NumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(false);
}

QString NumberBox::refusalOf(const QString& text) const {
    const NumberParts parts = partsOf(text, locale());
    if (parts.otherCharacters)
        return QStringLiteral("只能输入数字！");
    if (parts.points > 1 || parts.signs > 1)
        return QStringLiteral("不是有效的数字！");
    if (decimals() == 0 && parts.points > 0)
        return QStringLiteral("只能输入整数！");
    if (parts.decimals > decimals())
        return QStringLiteral("最多只能输入%1位小数！").arg(decimals());
    bool ok = false;
    const double value = locale().toDouble(QString(text).remove(locale().groupSeparator()).trimmed(), &ok);
    if (ok && value > maximum())
        return QStringLiteral("不能大于%1！").arg(textFromValue(maximum()));
    if (ok && value < minimum())
        return QStringLiteral("不能小于%1！").arg(textFromValue(minimum()));
    if (parts.significant > SignificantDigits)
        return QStringLiteral("最多只能输入%1位有效数字！").arg(SignificantDigits);
    return {};
}

QValidator::State NumberBox::validate(QString& text, int& pos) const {
    QValidator::State state = QDoubleSpinBox::validate(text, pos);
    const QString reason = refusalOf(text);
    if (state == QValidator::Invalid || !reason.isEmpty()) {
        sayRefusal(reason.isEmpty() ? QStringLiteral("不是有效的数字！") : reason);
        return QValidator::Invalid;
    }
    return state;
}

void NumberBox::sayRefusal(const QString& reason) const {
    m_lastRefusal = reason;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, const_cast<NumberBox*>(this));
}

} // namespace ui
