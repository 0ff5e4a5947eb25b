#pragma once

#include <QDoubleSpinBox>

namespace ui {

// A number box that takes only what a number of its decimals and range can hold: digits, one sign, one
// decimal point, at most its decimal places and at most 15 significant digits (what a stored number keeps
// exactly). A key or a paste it cannot take changes nothing and says why in a tool tip beside the box, so a
// typed number never turns quietly into another. No arrows and no stepping.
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

protected:
    StepEnabled stepEnabled() const override { return StepNone; }

private:
    mutable QString m_lastRefusal;
};

} // namespace ui
