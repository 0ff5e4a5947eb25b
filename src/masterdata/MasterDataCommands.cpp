#include "masterdata/MasterDataCommands.h"

#include "core/AppGlobals.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_CompanyList.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/Clt_StaffList.h"
#include "shell/MainCommands.h"
#include "shell/PickerEditors.h"

void RegisterMasterDataCommands() {
    SetCommandHandler(QStringLiteral("B_B_CustomerList"), [](TFrm_Main&) { ShowCustomerList(); });
    const PickerEditor customerEditor = [](const PickerAddRequest& request) {
        OpenCustomerEditor(request.owner, request.targetView, 0, request.proposedName);
    };
    RegisterPickerEditor(QStringLiteral("aa_company"), customerEditor);
    RegisterPickerEditor(QString::fromUtf8(CustomerJoinFrom), customerEditor);
    SetCommandHandler(QStringLiteral("B_B_StaffList"), [](TFrm_Main&) { ShowStaffList(); });
    RegisterPickerEditor(QStringLiteral("aa_staff"), [](const PickerAddRequest& request) {
        OpenStaffEditor(request.owner, request.targetView, 0, request.proposedName);
    });
}
