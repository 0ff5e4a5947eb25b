/*
 * Keeps a nullable date in step with the text of a line edit. Typed text passes through
 * commitText, a calendar choice through picked and stored text through setDateText, and all of
 * them end in setDate, which alone changes m_date and emits dateChanged. The calendar popup is
 * built on first use and then kept.
 */
#include "platform/ui/DateBox.h"

#include "platform/ui/OpenCommand.h"
#include "platform/ui/PopupPlacement.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
}

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(10);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/\\-]{0,10}")), this));
    QAction* open =
        AddOpenCommand(this, style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("打开日历"));
    connect(open, &QAction::triggered, this, &DateBox::showCalendar);
    connect(this, &QLineEdit::editingFinished, this, &DateBox::commitText);
}

DateBox::~DateBox() {
    delete m_popup;
}

QDate DateBox::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The first format that fits wins: "2024-3-5" fails the first, which wants two digits, and is
    // read by the second.
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy/MM/dd", "yyyyMMdd"}) {
        const QDate date = QDate::fromString(t, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

void DateBox::setDate(const QDate& date) {
    const QDate next = date.isValid() ? date : QDate();
    // The text is rewritten even when the date stays the same, so "2024/3/5" turns into
    // "2024-03-05" without a signal.
    setText(next.isNull() ? QString() : next.toString(DateFormat));
    if (next == m_date)
        return;
    // Stored before the signal, so that a slot calling date() sees the new value.
    m_date = next;
    emit dateChanged(m_date);
}

void DateBox::clear() {
    setDate({});
}

QString DateBox::dateText() const {
    return m_date.isNull() ? QString() : m_date.toString(DateFormat);
}

void DateBox::setDateText(const QString& text) {
    // Cuts off a time: "2024-03-05 12:30:00" is read as "2024-03-05".
    setDate(QDate::fromString(text.trimmed().left(10), DateFormat));
}

void DateBox::commitText() {
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        setDate({});
        return;
    }
    const QDate date = parse(t);
    // Setting the old date again puts its text back over the unreadable one, or empties the box if
    // there was none.
    setDate(date.isValid() ? date : m_date);
}

void DateBox::showCalendar() {
    if (!isEnabled() || isReadOnly())
        return;
    if (!m_popup) {
        m_popup = new QWidget(this, Qt::Popup);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateBox::picked);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateBox::picked);
    }
    // Takes over typed text first, so that the calendar opens on it.
    commitText();
    const QDate shown = m_date.isNull() ? QDate::currentDate() : m_date;
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    movePopupBelow(this, m_popup);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateBox::hideCalendar() {
    if (isCalendarShown()) {
        m_popup->hide();
        setFocus(Qt::PopupFocusReason);
    }
}

bool DateBox::isCalendarShown() const {
    return m_popup && m_popup->isVisible();
}

// May run twice for one choice, as both clicked and activated lead here; the second run finds the
// same date and emits nothing.
void DateBox::picked(const QDate& date) {
    setDate(date);
    hideCalendar();
    end(false);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Covers focus losses for which the base class emits no editingFinished; after one that it
    // does emit, this commit changes nothing.
    commitText();
}

} // namespace ui
