#include "platform/ui/OwnCaption.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace ui {

namespace {

constexpr int CaptionHeight = 28;

// The window's edge, which the window manager no longer draws: a line round the whole window, above its
// contents, that lets every press through.
class WindowEdge : public QWidget {
public:
    explicit WindowEdge(QDialog* dialog) : QWidget(dialog), m_dialog(dialog) {
        setObjectName(QStringLiteral("WindowEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(dialog->rect());
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Resize)
            setGeometry(m_dialog->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QColor(0x7a, 0x96, 0xc0));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QDialog* m_dialog;
};

// The strip: the title of its window, kept across the window's width; a press on it moves the window.
class CaptionBar : public QLabel {
public:
    CaptionBar(QDialog* dialog, CaptionButtons buttons) : QLabel(dialog), m_dialog(dialog) {
        setObjectName(QStringLiteral("CaptionBar"));
        setAccessibleName(QStringLiteral("标题栏"));
        setIndent(8);
        setStyleSheet(QStringLiteral("QLabel#CaptionBar { background: #dfe8f6; color: #15428b; "
                                     "font-weight: bold; border-bottom: 1px solid #99bbe8; }"));
        setText(dialog->windowTitle());
        if (buttons == CaptionButtons::Close) {
            m_close = new QToolButton(this);
            m_close->setObjectName(QStringLiteral("CaptionClose"));
            m_close->setAccessibleName(QStringLiteral("关闭"));
            m_close->setToolTip(QStringLiteral("关闭"));
            m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
            m_close->setAutoRaise(true);
            m_close->setFocusPolicy(Qt::NoFocus);
            connect(m_close, &QToolButton::clicked, dialog, &QWidget::close);
        }
        place();
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Resize)
            place();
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
    void place() {
        setGeometry(0, 0, m_dialog->width(), CaptionHeight);
        if (m_close) {
            const int side = CaptionHeight - 6;
            m_close->setGeometry(width() - side - 3, 3, side, side);
        }
    }

    QDialog* m_dialog;
    QToolButton* m_close = nullptr;
};

// A dialog with its own caption has no minimise button, and it is not iconified through the window manager's
// menu either (Alt+Space): a window manager that iconifies the dialog, with the windows it stands over, gets
// them shown again at once.
class NoIconify : public QObject {
public:
    explicit NoIconify(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::WindowStateChange &&
            m_dialog->windowState().testFlag(Qt::WindowMinimized))
            QMetaObject::invokeMethod(this, &NoIconify::showAgain, Qt::QueuedConnection);
        return false;
    }

private:
    // The windows it stands over first, then the dialog, each as it was before.
    void showAgain() {
        QList<QWidget*> windows;
        for (QWidget* window = m_dialog; window;
             window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
            windows.prepend(window);
        for (QWidget* window : windows)
            if (window->isVisible() && window->windowState().testFlag(Qt::WindowMinimized))
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }

    QDialog* m_dialog;
};

} // namespace

QLabel* useOwnCaption(QDialog* dialog, CaptionButtons buttons) {
    const bool fixed = dialog->minimumSize() == dialog->maximumSize();
    // No button hints: Qt gives a window with any of them a title bar of the window manager's again.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    if (QLayout* layout = dialog->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setTop(margins.top() + CaptionHeight);
        layout->setContentsMargins(margins);
    }
    if (fixed)
        dialog->setFixedSize(dialog->width(), dialog->height() + CaptionHeight);
    auto* bar = new CaptionBar(dialog, buttons);
    bar->raise();
    (new WindowEdge(dialog))->raise();
    new NoIconify(dialog);
    return bar;
}

} // namespace ui
