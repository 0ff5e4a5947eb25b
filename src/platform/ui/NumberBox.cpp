#include "platform/ui/NumberBox.h"

#include "platform/ui/NumberFormat.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <algorithm>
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
    // A typed or otherwise changed number lets go of the stored one it replaces.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_kept.reset(); });
    // The caret moved or a selection made (a click, a drag) takes typing again after a refused key.
    const auto takeTyping = [this] { m_typingRefused = false; };
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, takeTyping);
    connect(lineEdit(), &QLineEdit::selectionChanged, this, takeTyping);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (m_kept && value != m_kept->shown)
            m_kept.reset();
    });
}

void NumberBox::setExactValue(double value) {
    m_typingRefused = false;
    m_kept.reset();
    setValue(value);
    m_kept = Kept{value, this->value()};
    refreshText();
}

double NumberBox::exactValue() const {
    return m_kept ? m_kept->value : value();
}

void NumberBox::changeValue(double value) {
    m_typingRefused = false;
    m_kept.reset();
    setValue(value);
    refreshText();
}

void NumberBox::setDisplayFormat(const QString& format) {
    m_displayFormat = format;
    refreshText();
    updateGeometry();
}

void NumberBox::refreshText() {
    // Setting the same value writes its text again and emits nothing.
    QDoubleSpinBox::setValue(value());
}

QString NumberBox::withoutGroupSeparators(const QString& text) const {
    return QString(text).remove(locale().groupSeparator());
}

QString NumberBox::textFromValue(double value) const {
    if (m_displayFormat.isEmpty())
        return QDoubleSpinBox::textFromValue(value);
    if (!m_editing)
        return formatNumber(m_kept && value == m_kept->shown ? m_kept->value : value, m_displayFormat);
    const int fixed = std::min(decimals(), formatFixedDecimals(m_displayFormat));
    QString format = isGroupSeparatorShown() ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals() > 0)
        format += u'.' + QString(fixed, u'0') + QString(decimals() - fixed, u'#');
    return formatNumber(value, format);
}

double NumberBox::valueFromText(const QString& text) const {
    // The text a box without the focus shows stands for its value, however its format rounded it.
    if (!m_editing && text == textFromValue(value()))
        return value();
    return QDoubleSpinBox::valueFromText(withoutGroupSeparators(text));
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    const bool types = !event->text().isEmpty() && event->text().front().isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!types) {
        m_typingRefused = false;
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    if (m_typingRefused) {
        sayRefusal(m_lastRefusal);
        event->accept();
        return;
    }
    const int refusals = m_refusals;
    QDoubleSpinBox::keyPressEvent(event);
    m_typingRefused = m_refusals != refusals;
}

void NumberBox::focusInEvent(QFocusEvent* event) {
    m_typingRefused = false;
    m_editing = true;
    refreshText();
    QDoubleSpinBox::focusInEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QDoubleSpinBox::focusOutEvent(event);
    m_editing = false;
    refreshText();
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
    const double value = locale().toDouble(withoutGroupSeparators(text).trimmed(), &ok);
    if (ok && value > maximum())
        return QStringLiteral("不能大于%1！").arg(textFromValue(maximum()));
    if (ok && value < minimum())
        return QStringLiteral("不能小于%1！").arg(textFromValue(minimum()));
    if (parts.significant > SignificantDigits)
        return QStringLiteral("最多只能输入%1位有效数字！").arg(SignificantDigits);
    return {};
}

QValidator::State NumberBox::validate(QString& text, int& pos) const {
    QString plain = withoutGroupSeparators(text);
    int plainPos = std::min<int>(pos, plain.size());
    QValidator::State state = QDoubleSpinBox::validate(plain, plainPos);
    const QString reason = refusalOf(text);
    if (state == QValidator::Invalid || !reason.isEmpty()) {
        sayRefusal(reason.isEmpty() ? QStringLiteral("不是有效的数字！") : reason);
        return QValidator::Invalid;
    }
    return state;
}

void NumberBox::sayRefusal(const QString& reason) const {
    ++m_refusals;
    m_lastRefusal = reason;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, const_cast<NumberBox*>(this));
}

} // namespace ui
