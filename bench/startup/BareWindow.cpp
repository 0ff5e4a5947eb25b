// The yardstick of the start-up benchmark: a bare Qt Widgets program showing an empty window.

#include "platform/ui/ExitWhenShown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::ExitWhenFirstWindowShown();
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
