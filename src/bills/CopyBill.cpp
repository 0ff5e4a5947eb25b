#include "bills/CopyBill.h"

#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "bills/NoteCommands.h"
#include "shell/Main.h"

void CopyBillIntoNewNote(int saleId) {
    if (saleId <= 0 || !Frm_Main)
        return;
    // The right of the new-note command, which this opens.
    const QString right = QStringLiteral("0101002");
    if (!HasRight(right)) {
        ShowInfo(RefusalTextForCode(right));
        return;
    }
    OpenNewNoteWindow(*Frm_Main, saleId);
}
