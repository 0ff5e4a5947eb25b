/*
 * Answers message requests either through a replaceable handler or with a modal QMessageBox.
 * showMessage picks the way on each call; showModal maps the request to buttons and the clicked
 * button back to an answer. The handler is shared by all threads and is read and replaced under
 * one mutex.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/KeptFocus.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <mutex>

namespace ui {

namespace {

std::mutex handlerMutex;
// Callers must hold handlerMutex while they use the returned reference.
MessageHandler& currentHandler() {
    static MessageHandler handler;
    return handler;
}

QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Question:
        return QMessageBox::Question;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    default:
        return QMessageBox::Information;
    }
}

// Gives the focus back, once the box has closed, to the control that had it when the box opened.
class FocusComesBack {
public:
    explicit FocusComesBack(const QWidget* parent) : m_kept(parent) {}
    ~FocusComesBack() { m_kept.giveBack(); }
    FocusComesBack(const FocusComesBack&) = delete;
    FocusComesBack& operator=(const FocusComesBack&) = delete;

private:
    KeptFocus m_kept;
};

MessageAnswer showModal(const MessageRequest& r, QWidget* parent) {
    // Declared before the box so that it is destroyed after it: the focus goes back only once the
    // box is gone.
    const FocusComesBack focus(parent);
    QMessageBox box(iconFor(r.kind), r.title, r.text, QMessageBox::NoButton, parent);
    if (r.inFront)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (r.kind == MessageKind::Question) {
        box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        QAbstractButton* cancel =
            r.withCancel ? box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole) : nullptr;
        // Escape or closing the box counts as Cancel if that is offered, otherwise as No.
        box.setEscapeButton(cancel ? cancel : no);
        if (r.noByDefault)
            box.setDefaultButton(no);
        box.exec();
        const auto role = box.buttonRole(box.clickedButton());
        if (role == QMessageBox::YesRole)
            return MessageAnswer::Yes;
        // Any role but Yes and No gives Cancel, also when no button was clicked.
        return role == QMessageBox::NoRole ? MessageAnswer::No : MessageAnswer::Cancel;
    }
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    QAbstractButton* cancel =
        r.withCancel ? box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole) : nullptr;
    // Without a cancel button noByDefault has no effect here, and the answer is Ok however the box
    // closes.
    if (cancel) {
        box.setEscapeButton(cancel);
        if (r.noByDefault)
            box.setDefaultButton(qobject_cast<QPushButton*>(cancel));
    }
    box.exec();
    return cancel && box.clickedButton() == cancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

} // namespace

MessageAnswer showMessage(const MessageRequest& request, QWidget* parent) {
    MessageHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        // The handler is copied and called after the lock is released, so it may itself call
        // showMessage or setMessageHandler; the mutex is not recursive and would otherwise block.
        handler = currentHandler();
    }
    if (handler)
        return handler(request);
    return showModal(request, parent);
}

MessageHandler setMessageHandler(MessageHandler handler) {
    std::lock_guard lock(handlerMutex);
    // The previous handler is moved out to the caller, who can pass it back later to restore it.
    return std::exchange(currentHandler(), std::move(handler));
}

} // namespace ui
