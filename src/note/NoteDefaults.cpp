/*
 * Fills the program-wide default names for new notes from the code lists and the staff table. The
 * look-ups run one after another through the single table the caller lends, each replacing the
 * rows of the one before, so a result must be copied out before the next query. NoteDocument reads
 * these names when it builds a new header.
 */
#include "note/NoteDefaults.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "platform/db/MemTable.h"

namespace {

struct CodeListDefault {
    SqlConst table;
    QString* value;
};

const CodeListDefault CodeListDefaults[] = {
    {"aa_batchno a", &DefaultBatchNoName},
    {"aa_deliverytype a", &DefaultDeliveryTypeName},
    {"aa_carno a", &DefaultCarNoName},
    {"aa_chargetype a", &DefaultChargeTypeName},
};

// A staff default starts empty, or as the operator's name for the payee.
struct StaffRoleDefault {
    const char* condition;
    QString* value;
    bool operatorFirst;
};

const StaffRoleDefault StaffRoleDefaults[] = {
    {"zg_flag=1 and useflag=0", &DefaultSupervisorName, false},
    {"kj_flag=1 and useflag=0", &DefaultAccountantName, false},
    {"sk_flag=1 and useflag=0", &DefaultPayeeName, true},
};

QString firstName(db::MemTable& defaultData) {
    return defaultData.first() ? defaultData.text(QStringLiteral("name")) : QString();
}

// No matching entry sets the default to empty, so a default that was removed from the list does
// not linger.
void loadCodeListDefault(db::MemTable& defaultData, const CodeListDefault& list) {
    LoadQuery(defaultData, QueryMode::AllRows, list.table, "name", "defaultflag asc,name asc", 1,
              SqlText("defaultflag=1 and useflag=0"));
    *list.value = firstName(defaultData);
}

// The name of the only active staff member with the role, else the start value.
void loadStaffRoleDefault(db::MemTable& defaultData, const StaffRoleDefault& role) {
    *role.value = role.operatorFirst ? CurrentOperatorName : QString();
    // The start value is assigned before this query, so it also stands when the query throws.
    LoadQuery(defaultData, QueryMode::AllRows, "aa_staff a", "name", "name asc", 1, SqlText(role.condition));
    // Two or more matches leave the start value, since nothing tells which person is meant; with
    // two payees the operator's name stays.
    if (defaultData.rowCount() == 1) {
        *role.value = firstName(defaultData);
    }
}

} // namespace

void LoadNoteDefaults(db::MemTable& defaultData) {
    // One try spans both loops: a failure in the second code list also skips the remaining two and
    // all three staff roles.
    try {
        for (const CodeListDefault& list : CodeListDefaults) {
            loadCodeListDefault(defaultData, list);
        }
        for (const StaffRoleDefault& role : StaffRoleDefaults) {
            loadStaffRoleDefault(defaultData, role);
        }
    } catch (...) {
        // The defaults not reached keep their values.
    }
}
