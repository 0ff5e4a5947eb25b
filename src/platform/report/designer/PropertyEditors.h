#pragma once

#include "platform/report/designer/ExpressionCheck.h"

#include <QColor>
#include <QToolButton>
#include <QWidget>

class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;

namespace report::designer {

// A button that shows a colour and picks another one; with `allowNone` its menu also offers no colour.
class ColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorButton(bool allowNone, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color); // does not signal

signals:
    void colorPicked(const QColor& color); // invalid: no colour

private:
    void pick();
    void showColor();

    QColor m_color;
};

// A line with an expression and a button that opens the expression editor. With `bracketed` the text holds
// the expression in square brackets, as a barcode's data does.
class ExpressionField : public QWidget {
    Q_OBJECT
public:
    ExpressionField(const ExpressionScope& scope, bool bracketed, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text); // does not signal
    QLineEdit* lineEdit() const { return m_edit; }
    // The expression the text holds (without the brackets).
    QString expression() const;

signals:
    void edited(const QString& text);

private:
    // Typing ended: an expression that does not check is refused with its place, and the text goes back.
    void finishTyping();
    void openEditor();

    const ExpressionScope& m_scope;
    bool m_bracketed;
    QLineEdit* m_edit;
    QString m_accepted; // the text last set or accepted
};

// A spin box of millimetres (or points) with one decimal, which reports only finished values.
QDoubleSpinBox* newLengthBox(const QString& suffix, double min, double max, QWidget* parent);

// The "确定" and "取消" buttons of a dialog, connected to its accept and reject.
QDialogButtonBox* newOkCancelButtons(QDialog* dialog);

} // namespace report::designer
