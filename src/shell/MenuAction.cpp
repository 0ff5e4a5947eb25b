#include "shell/MenuAction.h"

#include <QAction>
#include <QMenu>

QAction* NewMenuAction(QMenu* menu, const char* objectName, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QLatin1String(objectName));
    return action;
}
