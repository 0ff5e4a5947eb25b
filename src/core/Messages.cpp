#include "core/Messages.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>

void ShowInfo(const QString& text) {
    ui::showMessage({ui::MessageKind::Information, QStringLiteral("提示"), text},
                    QApplication::activeWindow());
}
