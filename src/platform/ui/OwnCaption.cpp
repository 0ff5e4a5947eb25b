#include "platform/ui/OwnCaption.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QWindow>

namespace ui {

namespace {

constexpr int CaptionHeight = 28;

// The strip: the title of its window, kept across the window's width; a press on it moves the window.
class CaptionBar : public QLabel {
public:
    explicit CaptionBar(QDialog* dialog) : QLabel(dialog), m_dialog(dialog) {
        setObjectName(QStringLiteral("CaptionBar"));
        setAccessibleName(QStringLiteral("标题栏"));
        setIndent(8);
        setStyleSheet(QStringLiteral("QLabel#CaptionBar { background: #dfe8f6; color: #15428b; "
                                     "font-weight: bold; border-bottom: 1px solid #99bbe8; }"));
        setText(dialog->windowTitle());
        setGeometry(0, 0, dialog->width(), CaptionHeight);
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Resize)
            setGeometry(0, 0, m_dialog->width(), CaptionHeight);
        else if (watched == m_dialog && event->type() == QEvent::WindowTitleChange)
            setText(m_dialog->windowTitle());
        return false;
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_dialog->windowHandle())
            m_dialog->windowHandle()->startSystemMove();
        QLabel::mousePressEvent(event);
    }

private:
    QDialog* m_dialog;
};

} // namespace

QLabel* useOwnCaption(QDialog* dialog) {
    const bool fixed = dialog->minimumSize() == dialog->maximumSize();
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    if (QLayout* layout = dialog->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setTop(margins.top() + CaptionHeight);
        layout->setContentsMargins(margins);
    }
    if (fixed)
        dialog->setFixedSize(dialog->width(), dialog->height() + CaptionHeight);
    auto* bar = new CaptionBar(dialog);
    bar->raise();
    return bar;
}

} // namespace ui
