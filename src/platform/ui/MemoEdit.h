#pragma once

#include <QPlainTextEdit>

namespace ui {

// A box of plain text over several lines that holds at most maxLength characters: typing and pasting
// beyond the limit keep only what fits, cut where the text went in. Tab moves the focus on.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    // 0 for no limit; a shorter limit cuts the text at its end.
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

    QString text() const { return toPlainText(); }
    // The text, cut to the limit.
    void setText(const QString& text);

private:
    void keepToLimit();

    int m_maxLength = 0;
    bool m_cutting = false;
};

} // namespace ui
