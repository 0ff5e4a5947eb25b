#include "platform/ui/CalculatorPanel.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace ui {

namespace {
struct Key {
    const char16_t* caption;
    char16_t key;
    int row, column, columnSpan;
};
// "~" is the sign key, "\b" the back key.
constexpr Key Keys[] = {
    {u"C", u'C', 0, 0, 1}, {u"←", u'\b', 0, 1, 1}, {u"±", u'~', 0, 2, 1}, {u"÷", u'/', 0, 3, 1},
    {u"7", u'7', 1, 0, 1}, {u"8", u'8', 1, 1, 1},  {u"9", u'9', 1, 2, 1}, {u"×", u'*', 1, 3, 1},
    {u"4", u'4', 2, 0, 1}, {u"5", u'5', 2, 1, 1},  {u"6", u'6', 2, 2, 1}, {u"-", u'-', 2, 3, 1},
    {u"1", u'1', 3, 0, 1}, {u"2", u'2', 3, 1, 1},  {u"3", u'3', 3, 2, 1}, {u"+", u'+', 3, 3, 1},
    {u"0", u'0', 4, 0, 2}, {u".", u'.', 4, 2, 1},  {u"=", u'=', 4, 3, 1},
};
} // namespace

CalculatorPanel::CalculatorPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    m_display = new QLabel(this);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::Panel);
    m_display->setFrameShadow(QFrame::Sunken);
    m_display->setMinimumHeight(26);
    QFont font = m_display->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_display->setFont(font);
    grid->addWidget(m_display, 0, 0, 1, 4);
    for (const Key& key : Keys) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf16(key.caption));
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumSize(34, 26);
        const QChar k(key.key);
        connect(button, &QToolButton::clicked, this, [this, k] { press(k); });
        grid->addWidget(button, key.row + 1, key.column, 1, key.columnSpan);
    }
    showDisplay();
}

void CalculatorPanel::start(double value) {
    m_calculator.reset(value);
    showDisplay();
}

void CalculatorPanel::press(QChar key) {
    if (key == u'=') {
        m_calculator.press(key);
        showDisplay();
        if (!m_calculator.hasError())
            emit accepted(m_calculator.value());
        return;
    }
    m_calculator.press(key);
    showDisplay();
}

QString CalculatorPanel::displayText() const {
    return m_display->text();
}

void CalculatorPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        emit cancelled();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(u'=');
        return;
    case Qt::Key_Backspace:
        press(u'\b');
        return;
    case Qt::Key_Delete:
        press(u'C');
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar c = text[0];
        if (c == u'=') {
            press(c);
            return;
        }
        // The sign and back keys are buttons; typed they are their own keys above.
        if (c != u'~' && c != u'\b' && c != QChar(27) && m_calculator.press(c)) {
            showDisplay();
            return;
        }
    }
    QFrame::keyPressEvent(event);
}

void CalculatorPanel::showDisplay() {
    m_display->setText(m_calculator.display());
}

} // namespace ui
