#include "core/ui/TypedWorkDialog.h"

#include "core/ui/Messages.h"

bool TypedWorkDialog::hasUnsavedWork() const {
    return m_entered.changed();
}

bool TypedWorkDialog::confirmDiscard() {
    return !hasUnsavedWork() || AskYesNoDefaultNo(DiscardQuestion());
}

void TypedWorkDialog::reject() {
    if (confirmDiscard())
        QDialog::reject();
}
