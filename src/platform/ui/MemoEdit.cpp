#include "platform/ui/MemoEdit.h"

#include <QTextCursor>

namespace ui {

namespace {
// The length of a text cut to a limit without splitting a surrogate pair.
qsizetype cutLength(const QString& text, qsizetype limit) {
    if (limit > 0 && limit < text.size() && text[limit - 1].isHighSurrogate())
        return limit - 1;
    return limit;
}
} // namespace

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoEdit::keepToLimit);
}

void MemoEdit::setMaxLength(int length) {
    m_maxLength = std::max(0, length);
    if (m_maxLength > 0 && toPlainText().size() > m_maxLength)
        setText(toPlainText());
}

void MemoEdit::setText(const QString& text) {
    const bool cut = m_maxLength > 0 && text.size() > m_maxLength;
    m_cutting = true;
    setPlainText(cut ? text.left(cutLength(text, m_maxLength)) : text);
    m_cutting = false;
}

void MemoEdit::keepToLimit() {
    if (m_cutting || m_maxLength <= 0)
        return;
    const QString all = toPlainText();
    const qsizetype over = all.size() - m_maxLength;
    if (over <= 0)
        return;
    // What went in last ends at the cursor: the characters over the limit go from just before it.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    int start = std::max(0, end - int(over));
    if (start > 0 && all[start - 1].isHighSurrogate() && start < all.size() && all[start].isLowSurrogate())
        --start;
    m_cutting = true;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // A cursor not at the end of the insert (text set from outside) leaves the text still too long.
    if (toPlainText().size() > m_maxLength) {
        const QString now = toPlainText();
        setPlainText(now.left(cutLength(now, m_maxLength)));
        moveCursor(QTextCursor::End);
    }
    m_cutting = false;
}

} // namespace ui
