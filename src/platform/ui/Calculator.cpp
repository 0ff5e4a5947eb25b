#include "platform/ui/Calculator.h"

#include <cmath>

namespace ui {

namespace {
constexpr int MaxDigits = 15;

QString shortest(double value) {
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', MaxDigits);
}
} // namespace

void Calculator::reset(double value) {
    m_accumulator = 0;
    m_entry = std::isfinite(value) ? value : 0;
    m_typed.clear();
    m_pending = QChar();
    m_error = false;
}

bool Calculator::press(QChar key) {
    if (key.isDigit() && key.unicode() < 128) {
        digit(key);
    } else if (key == u'.' || key == u',') {
        digit(u'.');
    } else if (key == u'+' || key == u'-' || key == u'*' || key == u'/') {
        operation(key);
    } else if (key == u'=' || key == u'\r' || key == u'\n') {
        equals();
    } else if (key == u'C' || key == u'c' || key == QChar(27)) {
        reset();
    } else if (key == u'\b') {
        if (m_error || m_typed.isEmpty())
            return true;
        m_typed.chop(1);
        if (m_typed == u'-')
            m_typed.clear();
        m_entry = m_typed.isEmpty() ? 0 : m_typed.toDouble();
    } else if (key == u'~') {
        if (m_error)
            return true;
        if (m_typed.isEmpty()) {
            m_entry = -m_entry;
        } else {
            m_typed = m_typed.startsWith(u'-') ? m_typed.mid(1) : u'-' + m_typed;
            m_entry = m_typed.toDouble();
        }
    } else {
        return false;
    }
    return true;
}

void Calculator::pressAll(QStringView keys) {
    for (QChar key : keys)
        press(key);
}

QString Calculator::display() const {
    if (m_error)
        return QStringLiteral("E");
    if (!m_typed.isEmpty())
        return m_typed;
    return shortest(m_entry);
}

void Calculator::digit(QChar key) {
    if (m_error)
        reset();
    if (key == u'.' && m_typed.contains(u'.'))
        return;
    int digits = 0;
    for (QChar c : std::as_const(m_typed))
        digits += c.isDigit();
    if (key != u'.' && digits >= MaxDigits)
        return;
    if (m_typed.isEmpty() || m_typed == u"0" || m_typed == u"-0")
        m_typed = (m_typed.startsWith(u'-') ? QStringLiteral("-") : QString()) +
                  (key == u'.' ? "0." : QString(key));
    else
        m_typed += key;
    m_entry = m_typed.toDouble();
}

void Calculator::operation(QChar op) {
    if (m_error)
        return;
    // A second operation key in a row only changes the operation.
    if (!m_pending.isNull() && m_typed.isEmpty()) {
        m_pending = op;
        return;
    }
    if (!m_pending.isNull() && !apply())
        return;
    m_accumulator = m_entry;
    m_pending = op;
    m_typed.clear();
}

void Calculator::equals() {
    if (m_error || m_pending.isNull()) {
        m_typed.clear();
        return;
    }
    if (apply())
        m_pending = QChar();
    m_typed.clear();
}

bool Calculator::apply() {
    double result = m_accumulator;
    switch (m_pending.unicode()) {
    case u'+':
        result = m_accumulator + m_entry;
        break;
    case u'-':
        result = m_accumulator - m_entry;
        break;
    case u'*':
        result = m_accumulator * m_entry;
        break;
    case u'/':
        if (m_entry == 0) {
            m_error = true;
            m_entry = 0;
            return false;
        }
        result = m_accumulator / m_entry;
        break;
    default:
        break;
    }
    if (!std::isfinite(result)) {
        m_error = true;
        m_entry = 0;
        return false;
    }
    m_entry = result;
    m_accumulator = result;
    return true;
}

} // namespace ui
