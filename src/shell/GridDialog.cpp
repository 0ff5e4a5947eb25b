#include "shell/GridDialog.h"

#include "core/ui/WindowRoutines.h"
#include "platform/ui/GridView.h"
#include "shell/GridRoutines.h"
#include "shell/WaitLoading1.h"

#include <QShowEvent>

GridDialog::GridDialog(QWidget* owner) : QDialog(owner), cxGDBTV_M(new ui::GridView(this)) {
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    ApplyGridStyles(cxGDBTV_M);
    cxGDBTV_M->setTable(&FDM_Master1);
}

GridDialog::~GridDialog() {
    cxGDBTV_M->setTable(nullptr);
}

void GridDialog::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
    if (!show && cxGDBTV_M->model()->rowCount() > 0)
        FocusFirstGridRow(cxGDBTV_M);
}

void GridDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        SizeToMainArea(this);
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    StartLoad();
}

void GridDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    EnforceMinSize(this);
}

ui::GridColumn ReadOnlyColumn(const char* field, const char* caption, int width, bool visible) {
    ui::GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.visible = visible;
    c.readOnly = true;
    return c;
}
