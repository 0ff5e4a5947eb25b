/*
 * Registers the handler of the command B_Y_NewShd, which opens the "送货开单" tab with a
 * TFrm_AA_ModalAdd1 and keeps OpenTabWindow's result in NewBillAlreadyOpen.
 */
#include "notes/NoteCommands.h"

#include "notes/AA_ModalAdd1.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

namespace {

void B_Y_NewShdClick(TFrm_Main& main) {
    main.NewBillAlreadyOpen = main.OpenTabWindow(QStringLiteral("送货开单"),
                                                 [](TFrm_Main& m) { return new TFrm_AA_ModalAdd1(&m); });
}

} // namespace

void RegisterNoteCommands() {
    SetCommandHandler(QStringLiteral("B_Y_NewShd"), B_Y_NewShdClick);
}
