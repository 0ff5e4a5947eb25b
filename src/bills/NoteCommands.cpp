/*
 * Registers the command that opens the new-note window and, given a key, has that window take a
 * copy of a stored note.
 */
#include "bills/NoteCommands.h"

#include "bills/AA_ModalAdd1.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

void OpenNewNoteWindow(TFrm_Main& main, int copySaleId) {
    main.NewBillAlreadyOpen = main.OpenTabWindow(QStringLiteral("送货开单"), [copySaleId](TFrm_Main& m) {
        auto* window = new TFrm_AA_ModalAdd1(&m);
        window->CopySaleId = copySaleId;
        return window;
    });
    // A window just made carries the key in CopySaleId; one already open is looked up by its title
    // and told to copy.
    if (!main.NewBillAlreadyOpen || copySaleId <= 0)
        return;
    for (QWidget* child : main.ChildWindows())
        if (auto* window = qobject_cast<TFrm_AA_ModalAdd1*>(child);
            window && window->windowTitle() == QStringLiteral("送货开单")) {
            window->CopyBill(copySaleId);
            return;
        }
}

namespace {

void B_Y_NewShdClick(TFrm_Main& main) {
    OpenNewNoteWindow(main, 0);
}

} // namespace

void RegisterNoteCommands() {
    SetCommandHandler(QStringLiteral("B_Y_NewShd"), B_Y_NewShdClick);
}
