/*
 * Connects the master-data windows to the rest of the program. One function ties menu command
 * names to the functions that show the lists; the other returns a map from table name to the
 * editor a picker opens for a new record. Each picker editor hands on the request's owner, target
 * view and proposed name.
 */
#include "masterdata/MasterDataCommands.h"

#include "core/AppGlobals.h"
#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_BaseList.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_CompanyList.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/Clt_DepartmentList.h"
#include "masterdata/Clt_StaffList.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

void RegisterMasterDataCommands() {
    SetCommandHandler(QStringLiteral("B_B_CustomerList"), [](TFrm_Main&) { ShowCustomerList(); });
    SetCommandHandler(QStringLiteral("B_B_DepartmentList"),
                      [](TFrm_Main& main) { ShowDepartmentList(&main); });
    SetCommandHandler(QStringLiteral("B_B_BaseList"), [](TFrm_Main& main) { ShowDictionaryList(&main); });
    SetCommandHandler(QStringLiteral("B_B_StaffList"), [](TFrm_Main&) { ShowStaffList(); });
}

// The caller gets its own copy of the map; the handlers capture nothing, so they can outlive this
// call.
QHash<QString, PickerEditor> MasterDataPickerEditors() {
    QHash<QString, PickerEditor> editors;
    const PickerEditor customerEditor = [](const PickerAddRequest& request) {
        OpenCustomerEditor(request.owner, request.targetView, 0, request.proposedName);
    };
    editors.insert(QStringLiteral("aa_company"), customerEditor);
    // The same editor is entered under the join text as well, so a lookup by either key finds it.
    editors.insert(QString::fromUtf8(CustomerJoinFrom), customerEditor);
    editors.insert(QStringLiteral("aa_department"), [](const PickerAddRequest& request) {
        OpenDepartmentEditor(request.owner, request.targetView, 0, request.proposedName);
    });
    // The code lists' pickers hand in their table, key and captions; the remark lists have no picker.
    const PickerEditor entryEditor = [](const PickerAddRequest& request) {
        OpenDictionaryEntryEditor(
            request.owner, request.targetView, 0,
            DictionaryKindOf(request.tableName, request.idField, request.shortCaption, request.longCaption),
            request.proposedName);
    };
    // Thirteen of the fifteen kinds get an entry. The two remark kinds share aa_remark, so a key
    // by table name could not tell them apart.
    for (const DictionaryKind& kind : DictionaryKinds())
        if (!kind.isRemark())
            editors.insert(kind.table, entryEditor);
    editors.insert(QStringLiteral("aa_staff"), [](const PickerAddRequest& request) {
        OpenStaffEditor(request.owner, request.targetView, 0, request.proposedName);
    });
    return editors;
}
