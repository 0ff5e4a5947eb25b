/*
 * Adds an empty label, owned by the status bar, on the side that temporary messages may cover.
 */
#include "platform/ui/StatusPanel.h"

#include <QLabel>
#include <QStatusBar>

namespace ui {

QLabel* AddStatusPanel(QStatusBar* bar) {
    constexpr int StatusPanelWidth = 105;
    auto* panel = new QLabel(bar);
    panel->setMinimumWidth(StatusPanelWidth);
    bar->addWidget(panel);
    return panel;
}

} // namespace ui
