#include "platform/ui/NumberBox.h"

#include "platform/ui/NumberEntryRule.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/NumberText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The digits that carry the number: those after its leading zeros.
int significantDigits(const QString& text) {
    int count = 0;
    for (const QChar c : text)
        if (c.isDigit() && (count > 0 || c != u'0'))
            ++count;
    return count;
}

} // namespace

NumberBox::NumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // Also where the program's start did not install it (a tool, a test of one window).
    InstallNumberEntryRule();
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
    // Back from a popup the text is still the one being edited, perhaps not yet read as the value.
    const bool backFromPopup = event->reason() == Qt::PopupFocusReason && m_editing;
    m_editing = true;
    if (!backFromPopup)
        refreshText();
    QDoubleSpinBox::focusInEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QDoubleSpinBox::focusOutEvent(event);
    // A popup over the box (its context menu, its calculator) leaves the number being edited as it is, its
    // selection included: a paste from the menu replaces what is selected.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_editing = false;
    refreshText();
}

QString NumberBox::refusalOf(const QString& text) const {
    if (QString reason = numberTextRefusal(text, locale(), decimals()); !reason.isEmpty())
        return reason;
    bool ok = false;
    const double value = locale().toDouble(withoutGroupSeparators(text).trimmed(), &ok);
    if (ok && value > maximum())
        return QStringLiteral("不能大于%1！").arg(textFromValue(maximum()));
    if (ok && value < minimum())
        return QStringLiteral("不能小于%1！").arg(textFromValue(minimum()));
    if (significantDigits(text) > SignificantDigits)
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
    // "1,23" may still become 1,234: it is no number yet.
    if (groupingOf(text, locale()) == Grouping::Open)
        return std::min(state, QValidator::Intermediate);
    return state;
}

void NumberBox::fixup(QString& text) const {
    // Separators that group no thousands are not dropped to make another number of the digits.
    if (groupingOf(text, locale()) == Grouping::Sound)
        QDoubleSpinBox::fixup(text);
}

void NumberBox::sayRefusal(const QString& reason) const {
    ++m_refusals;
    m_lastRefusal = reason;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, const_cast<NumberBox*>(this));
}

} // namespace ui
