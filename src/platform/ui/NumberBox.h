#pragma once

#include <QDoubleSpinBox>
#include <optional>

namespace ui {

// A number box that takes only what a number of its decimals and range can hold: digits, one sign, one
// decimal point, at most its decimal places and at most 15 significant digits (what a stored number keeps
// exactly). A key or a paste it cannot take changes nothing and says why in a tool tip beside the box, so a
// typed number never turns quietly into another. No arrows and no stepping.
//
// A stored number is shown with setExactValue: the box shows it rounded to its decimals or display format
// and keeps it as it was, places beyond those included, until the number is changed (typed, calculated or
// set by changeValue); exactValue() is what a save writes.
class NumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    static constexpr int SignificantDigits = 15;

    explicit NumberBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    // Why the text cannot be taken, "" when it can (or may still become a number as typing goes on).
    QString refusalOf(const QString& text) const;
    // The reason last said, "" before any refusal.
    QString lastRefusal() const { return m_lastRefusal; }
    // Says the reason beside the box.
    void sayRefusal(const QString& reason) const;

    // Shows a stored number and keeps it exactly until it is changed.
    void setExactValue(double value);
    // The number kept by setExactValue while the shown one is unchanged, else value().
    double exactValue() const;
    // Sets the value as a change of the number: rounded to the decimals, the kept number let go.
    void changeValue(double value);

    // The format the number is shown in while the box has no focus ("#,##0.00", "0.000"; see
    // formatNumber). While it has the focus the number shows its decimals, those beyond the format's fixed
    // places only as far as they are significant. Empty (the default): always the decimals.
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return m_displayFormat; }

protected:
    StepEnabled stepEnabled() const override { return StepNone; }
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Kept {
        double value; // as stored
        double shown; // what the box rounded it to
    };
    // Writes the text of the current value again (after the focus or the format changed).
    void refreshText();
    QString withoutGroupSeparators(const QString& text) const;

    mutable QString m_lastRefusal;
    QString m_displayFormat;
    bool m_editing = false;
    std::optional<Kept> m_kept;
};

} // namespace ui
