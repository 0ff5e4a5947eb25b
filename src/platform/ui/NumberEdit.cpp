/*
 * Adds a calculator popup to the number box and takes its result back as the value. Opening it
 * creates the panel on first use, commits the typed text and starts the calculation from that
 * number. An accepted result must pass calculatedRefusal before it can change the value; a refused
 * one leaves the panel open with the reason shown.
 */
#include "platform/ui/NumberEdit.h"

#include "platform/ui/CalculatorPanel.h"
#include "platform/ui/OpenCommand.h"
#include "platform/ui/PopupPlacement.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <cmath>

namespace ui {

namespace {
constexpr double Largest = 999999999999999.0; // 15 digits, what a stored number keeps exactly
}

QString NumberEdit::calculatedRefusal(double value) const {
    // Tested first because NaN compares false with both bounds and would pass as in range.
    if (!std::isfinite(value))
        return QStringLiteral("计算结果不是有效的数字！");
    if (value > maximum())
        return QStringLiteral("计算结果不能大于%1！").arg(textFromValue(maximum()));
    if (value < minimum())
        return QStringLiteral("计算结果不能小于%1！").arg(textFromValue(minimum()));
    return {};
}

NumberEdit::NumberEdit(QWidget* parent) : NumberBox(parent) {
    setRange(-Largest, Largest);
    setLocale(QLocale::c());
    setKeyboardTracking(false);
    QAction* open = AddOpenCommand(lineEdit(), style()->standardIcon(QStyle::SP_ArrowDown),
                                   QStringLiteral("打开计算器"), this);
    connect(open, &QAction::triggered, this, &NumberEdit::showCalculator);
}

NumberEdit::~NumberEdit() {
    delete m_panel;
}

void NumberEdit::showCalculator() {
    if (!isEnabled() || isReadOnly())
        return;
    if (!m_panel) {
        m_panel = new CalculatorPanel(this);
        m_panel->setWindowFlags(Qt::Popup);
        connect(m_panel, &CalculatorPanel::accepted, this, [this](double value) {
            if (const QString refusal = calculatedRefusal(value); !refusal.isEmpty()) {
                sayRefusal(refusal);
                return;
            }
            // A result equal to the kept number changes nothing: a stored 1.239 shown as 1.24
            // stays 1.239, while changeValue would round it.
            if (value != exactValue())
                changeValue(value);
            hideCalculator();
        });
        connect(m_panel, &CalculatorPanel::cancelled, this, &NumberEdit::hideCalculator);
    }
    // With keyboard tracking off the typed text is not yet the value; without this the panel would
    // start from the number before it.
    interpretText();
    m_panel->start(exactValue());
    m_panel->adjustSize();
    movePopupBelow(this, m_panel);
    m_panel->show();
    m_panel->setFocus(Qt::PopupFocusReason);
}

void NumberEdit::hideCalculator() {
    if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
        // With this focus reason the entry rule goes on holding the number from before the popup.
        setFocus(Qt::PopupFocusReason);
        selectAll();
    }
}

CalculatorPanel* NumberEdit::calculator() const {
    return m_panel;
}

bool NumberEdit::isCalculatorShown() const {
    return m_panel && m_panel->isVisible();
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp ||
        event->key() == Qt::Key_PageDown) {
        // Ignored, so that the key goes on to the parent widget and steps nothing.
        event->ignore();
        return;
    }
    NumberBox::keyPressEvent(event);
}

void NumberEdit::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

} // namespace ui
