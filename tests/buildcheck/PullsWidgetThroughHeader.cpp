// Built with the settings of a widget-free layer: it compiles, and the widget check must name it.
#include "WidgetInHeader.h"

int widgetThroughHeader() {
    return int(sizeof(QWidget*));
}
