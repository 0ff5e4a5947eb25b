#include "program/ProgramCommands.h"

#include "admin/AdminCommands.h"
#include "bills/BatchGoodsSelection.h"
#include "bills/NoteCommands.h"
#include "goods/Clt_GoodsSel1.h"
#include "goods/GoodsCommands.h"
#include "import/ImportCommands.h"
#include "masterdata/MasterDataCommands.h"
#include "printing/PrintingCommands.h"
#include "queries/QueryCommands.h"

void RegisterProgramCommands() {
    RegisterAdminCommands();
    RegisterMasterDataCommands();
    RegisterPrintingCommands();
    RegisterNoteCommands();
    RegisterGoodsCommands();
    RegisterQueryCommands();
    RegisterImportCommands();
    // The note's row menu opens the goods subsystem's batch selection.
    SetBatchGoodsSelector(ShowGoodsSelection);
}
