#pragma once

#include <QDoubleSpinBox>
#include <optional>

namespace ui {

// A number box that takes only what a number of its decimals and range can hold: digits, one sign, one
// decimal point, at most its decimal places and at most 15 significant digits (what a stored number keeps
// exactly). A key or a paste it cannot take changes nothing and says why in a tool tip beside the box, so a
// typed number never turns quietly into another. No arrows and no stepping.
//
// A key refused ends what the typing adds: the character keys after it are refused with the same reason
// until the operator deletes, moves the caret or selects (a key that types nothing, a click, the focus
// again), so that "2.5" typed into a box of whole numbers leaves 2, not 25.
//
// A stored number is shown with setExactValue: the box shows it rounded to its decimals or display format
// and keeps it as it was, places beyond those included, until the number is changed (typed, calculated or
// set by changeValue); exactValue() is what a save writes, and keepsStoredValue() says that it is still the
// number set. This is the one rule of every editor and grid cell that shows a stored number: the spin
// box's own setValue and value(), which round it, are not part of the box's interface.
class NumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    static constexpr int SignificantDigits = 15;

    explicit NumberBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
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
    // True while the number set by setExactValue is unchanged: a save may leave it as it is stored.
    bool keepsStoredValue() const { return m_kept.has_value(); }

    // The format the number is shown in while the box has no focus ("#,##0.00", "0.000"; see
    // formatNumber). While it has the focus the number shows its decimals, those beyond the format's fixed
    // places only as far as they are significant. Empty (the default): always the decimals.
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return m_displayFormat; }

protected:
    StepEnabled stepEnabled() const override { return StepNone; }
    void keyPressEvent(QKeyEvent* event) override;
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Rounding to the decimals: a stored number goes through setExactValue, a change through changeValue,
    // and is read by exactValue.
    using QDoubleSpinBox::setValue;
    using QDoubleSpinBox::value;

    struct Kept {
        double value; // as stored
        double shown; // what the box rounded it to
    };
    // Writes the text of the current value again (after the focus or the format changed).
    void refreshText();
    QString withoutGroupSeparators(const QString& text) const;

    mutable QString m_lastRefusal;
    mutable int m_refusals = 0;   // how many times a reason was said
    bool m_typingRefused = false; // a key was refused since the operator last deleted, moved or selected
    QString m_displayFormat;
    bool m_editing = false;
    std::optional<Kept> m_kept;
};

} // namespace ui
