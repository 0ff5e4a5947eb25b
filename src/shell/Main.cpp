#include "shell/Main.h"

#include "core/AppGlobals.h"
#include "shell/OperatorSession.h"

#include <QMdiArea>

TFrm_Main::TFrm_Main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(AppTitle);
    auto* area = new QMdiArea(this);
    area->setViewMode(QMdiArea::TabbedView);
    area->setTabsClosable(true);
    setCentralWidget(area);
    resize(1024, 700);
    Operators = new OperatorSession(this, area);
    connect(Operators, &OperatorSession::exitRequested, this, &QWidget::close);
    Operators->StartIdleTimer();
}
