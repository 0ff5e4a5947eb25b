#include "core/ui/Messages.h"

#include <QApplication>

namespace {

ui::MessageAnswer Show(ui::MessageKind kind, const QString& title, const QString& text, bool withCancel) {
    return ui::showMessage({kind, title, text, withCancel}, QApplication::activeWindow());
}

} // namespace

void ShowInfo(const QString& text) {
    Show(ui::MessageKind::Information, QStringLiteral("提示"), text, false);
}

bool AskYesNo(const QString& text) {
    return Show(ui::MessageKind::Question, QStringLiteral("询问"), text, false) == ui::MessageAnswer::Yes;
}

ui::MessageAnswer AskYesNoCancel(const QString& text) {
    return Show(ui::MessageKind::Question, QStringLiteral("询问"), text, true);
}

bool AskOkCancel(const QString& text) {
    return Show(ui::MessageKind::Information, QStringLiteral("提示"), text, true) == ui::MessageAnswer::Ok;
}
