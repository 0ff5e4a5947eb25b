#include "shell/FlatButton.h"

#include <QToolButton>

QToolButton* NewFlatButton(QWidget* parent, const char* objectName, const char* caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(QString::fromUtf8(caption));
    button->setAutoRaise(true);
    return button;
}
