#include "core/ui/WindowRoutines.h"
#include "core/ui/OpenExternal.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/AppGlobals.h"
#include "core/ui/Messages.h"

#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace {
const QSize LeastWindowSize(835, 500);
}

void EnforceMinSize(QWidget* widget) {
    const QSize size = widget->size().expandedTo(LeastWindowSize);
    if (size != widget->size())
        widget->resize(size);
}

void SizeToMainArea(QWidget* widget) {
    // In one step: a window shown on an X desktop hears of each size it passed through afterwards, and
    // a resize handler answering a passed size below the least with a resize of its own sends the window
    // system a place read before the window was centred.
    widget->resize(QSize(MainClientWidth / 4 * 3, MainClientHeight / 4 * 3).expandedTo(LeastWindowSize));
}

void CentreOnDesktop(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void PopupBelow(QWidget* widget, QMenu* menu) {
    menu->popup(widget->mapToGlobal(QPoint(0, widget->height())));
}

void OpenManual() {
    for (const char* name : {"使用说明.CHM", "使用说明.doc"}) {
        const QString path = AppPath(QString::fromUtf8(name));
        if (QFile::exists(path)) {
            OpenOrTell(QUrl::fromLocalFile(path), QStringLiteral("使用说明"));
            return;
        }
    }
    ShowInfo(QStringLiteral("使用说明文件不存在！"));
}

QHBoxLayout* NewButtonRow(const QList<QPushButton*>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    return row;
}
