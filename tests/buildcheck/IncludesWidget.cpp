// Built only by the widget check: with kvx_core's settings this file must not compile.
#include <QWidget>

int widgetProbe() {
    return int(sizeof(QWidget));
}
