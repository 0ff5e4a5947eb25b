#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

namespace ui {

// A date box that may be empty: the date is typed ("yyyy-MM-dd", also "yyyy-M-d", "yyyy/M/d" or
// "yyyyMMdd") or picked from the calendar that the button at the right, F4 or Alt+Down open. A typed text
// that is no date goes back to the last date when the box is left; emptying the box empties the date.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    ~DateBox() override;

    // The date shown; a null date when the box is empty.
    QDate date() const { return m_date; }
    // A null or invalid date empties the box.
    void setDate(const QDate& date);
    bool isEmpty() const { return m_date.isNull(); }
    void clear();
    // The date as "yyyy-MM-dd", or "" when empty.
    QString dateText() const;
    // Sets the date from a stored text ("yyyy-MM-dd", with or without a time after it); "" or no date
    // empties.
    void setDateText(const QString& text);

    void showCalendar();
    void hideCalendar();
    bool isCalendarShown() const;
    QCalendarWidget* calendar() const { return m_calendar; }

    // The date a text reads as; a null date when it reads as none.
    static QDate parse(const QString& text);

signals:
    void dateChanged(const QDate& date);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commitText();
    void picked(const QDate& date);

    QDate m_date;
    QPointer<QWidget> m_popup;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace ui
