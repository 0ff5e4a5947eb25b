// Built only by the widget check: with the settings of a widget-free layer this file must not compile.
#include <QWidget>

int widgetProbe() {
    return int(sizeof(QWidget));
}
