/*
 * Wraps the calculator panel in a small tool window with a title and a close button.
 */
#include "shell/CalculatorWindow.h"

#include "platform/ui/CalculatorPanel.h"

#include <QVBoxLayout>

TFrm_Calculator::TFrm_Calculator(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Panel_Keys(new ui::CalculatorPanel(this)) {
    setObjectName(QStringLiteral("Frm_Calculator"));
    setWindowTitle(QStringLiteral("计算器"));
    // The window deletes itself when closed, so a pointer kept elsewhere must be one that notices
    // this, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    Panel_Keys->setObjectName(QStringLiteral("Panel_Keys"));
    Panel_Keys->setAccessibleName(QStringLiteral("计算器"));
    connect(Panel_Keys, &ui::CalculatorPanel::cancelled, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel_Keys);
    resize(240, 260);
    setFocusProxy(Panel_Keys);
}
