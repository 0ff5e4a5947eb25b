#include "core/ui/Messages.h"

#include <QApplication>

namespace {

// The window a message belongs to: the modal dialog on top, which is shown before the window manager makes
// it the active window, else the active window.
QWidget* MessageOwner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

ui::MessageAnswer ShowRequest(const ui::MessageRequest& request) {
    return ui::showMessage(request, MessageOwner());
}

ui::MessageAnswer Show(ui::MessageKind kind, const QString& title, const QString& text, bool withCancel) {
    return ShowRequest({kind, title, text, withCancel});
}

} // namespace

void ShowInfo(const QString& text) {
    Show(ui::MessageKind::Information, QStringLiteral("提示"), text, false);
}

bool AskYesNo(const QString& text) {
    return Show(ui::MessageKind::Question, QStringLiteral("询问"), text, false) == ui::MessageAnswer::Yes;
}

bool AskYesNoInFront(const QString& text) {
    ui::MessageRequest request{ui::MessageKind::Question, QStringLiteral("询问"), text, false};
    request.noByDefault = true;
    request.inFront = true;
    return ShowRequest(request) == ui::MessageAnswer::Yes;
}

bool AskYesNoDefaultNo(const QString& text) {
    ui::MessageRequest request{ui::MessageKind::Question, QStringLiteral("询问"), text, false};
    request.noByDefault = true;
    return ShowRequest(request) == ui::MessageAnswer::Yes;
}

ui::MessageAnswer AskYesNoCancel(const QString& text) {
    return Show(ui::MessageKind::Question, QStringLiteral("询问"), text, true);
}

bool AskOkCancel(const QString& text) {
    return Show(ui::MessageKind::Information, QStringLiteral("提示"), text, true) == ui::MessageAnswer::Ok;
}

bool AskOkCancelDefaultCancel(const QString& text) {
    ui::MessageRequest request{ui::MessageKind::Information, QStringLiteral("提示"), text, true};
    request.noByDefault = true;
    return ShowRequest(request) == ui::MessageAnswer::Ok;
}
