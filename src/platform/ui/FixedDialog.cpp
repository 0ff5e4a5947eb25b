/*
 * Fixes the size, then sets the caption and window hint, as changing window flags hides a shown
 * dialog.
 */
#include "platform/ui/FixedDialog.h"

#include "platform/ui/OwnCaption.h"

#include <QDialog>

namespace ui {

void makeFixedDialog(QDialog* dialog, const QSize& clientSize) {
    dialog->setFixedSize(clientSize);
    useOwnCaption(dialog, CaptionButtons::Close);
    dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace ui
