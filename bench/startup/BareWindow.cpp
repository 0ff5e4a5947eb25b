// The yardstick of the start-up benchmark: a bare Qt Widgets program showing a window with a caption and a
// text box in Chinese, the least a first window with text shows (Qt reads the font configuration and loads
// the fonts for it); with the argument "empty", a window with nothing in it.

#include "platform/ui/ExitWhenShown.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::ExitWhenFirstWindowShown();
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(400, 300);
    if (argc < 2 || std::strcmp(argv[1], "empty") != 0) {
        auto* caption = new QLabel(QStringLiteral("操作员："), &window);
        caption->setGeometry(20, 20, 80, 30);
        auto* box = new QLineEdit(&window);
        box->setPlaceholderText(QStringLiteral("请选择操作员"));
        box->setGeometry(100, 20, 200, 30);
    }
    window.show();
    return app.exec();
}
