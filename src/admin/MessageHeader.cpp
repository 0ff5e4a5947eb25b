#include "admin/MessageHeader.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QLabel* picture(QWidget* parent, const char* name, QStyle::StandardPixmap kind) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(parent->style()->standardIcon(kind).pixmap(32, 32));
    return label;
}

} // namespace

QHBoxLayout* PictureHeader(QLabel* message, QStyle::StandardPixmap left, QStyle::StandardPixmap right) {
    QWidget* parent = message->parentWidget();
    auto* row = new QHBoxLayout;
    row->addWidget(picture(parent, "Image1", left));
    row->addWidget(message, 1);
    row->addWidget(picture(parent, "Image2", right));
    return row;
}
