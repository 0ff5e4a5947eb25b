/*
 * Checks how LoadNoteDefaults fills the process-wide Default...Name strings from the code lists
 * and the staff table. Each test inserts rows, loads and compares the strings; a load also
 * replaces what was there before, with an empty string where nothing fits.
 */
#include "note/NoteDefaults.h"
#include "core_settings/SettingsFixture.h"

namespace {

class NoteDefaultsTest : public SettingsFixture {
protected:
    void addCodeListRow(const QString& table, int id, const QString& name, int defaultflag, int useflag) {
        // mid(3) drops the prefix "aa_", so aa_batchno gets the key column batchnoid.
        exec("insert into " + table + "(" + table.mid(3) + "id,name,defaultflag,useflag) values(?,?,?,?)",
             {id, name, defaultflag, useflag});
    }

    void addStaff(int id, const QString& name, const QString& flag, int useflag = 0) {
        // `flag` names the role column that is set to 1; useflag 0 means active.
        exec("insert into aa_staff(staffid,name,useflag," + flag + ") values(?,?,?,1)", {id, name, useflag});
    }
};

TEST_F(NoteDefaultsTest, CodeListDefaultIsTheFirstMarkedEntryInUse) {
    addCodeListRow("aa_batchno", 1, "B批", 1, 0);
    addCodeListRow("aa_batchno", 2, "A批", 1, 0);
    // This entry would sort first but is out of use (useflag 1). Of the other two, A批 wins over B批
    // despite its higher id, so the order is by name.
    addCodeListRow("aa_batchno", 3, "0批", 1, 1);
    addCodeListRow("aa_carno", 1, "京A", 0, 0);
    addCodeListRow("aa_deliverytype", 1, "自提", 1, 0);
    addCodeListRow("aa_chargetype", 1, "现金", 1, 0);
    DefaultCarNoName = "旧车号";
    LoadNoteDefaults(defaultData);
    EXPECT_EQ(DefaultBatchNoName, "A批");
    EXPECT_EQ(DefaultCarNoName, "");
    EXPECT_EQ(DefaultDeliveryTypeName, "自提");
    EXPECT_EQ(DefaultChargeTypeName, "现金");
}

TEST_F(NoteDefaultsTest, StaffDefaultNeedsExactlyOneActiveMember) {
    // Two active supervisors are ambiguous and give no default, while the accountant who left is
    // not counted, which leaves exactly one.
    addStaff(2, "主管甲", "zg_flag");
    addStaff(3, "主管乙", "zg_flag");
    addStaff(4, "会计", "kj_flag");
    addStaff(5, "离职会计", "kj_flag", 1);
    LoadNoteDefaults(defaultData);
    EXPECT_EQ(DefaultSupervisorName, "");
    EXPECT_EQ(DefaultAccountantName, "会计");
}

TEST_F(NoteDefaultsTest, PayeeIsTheOperatorUnlessOnePayeeIsMarked) {
    CurrentOperatorName = "管理员";
    LoadNoteDefaults(defaultData);
    EXPECT_EQ(DefaultPayeeName, "管理员");
    addStaff(2, "出纳", "sk_flag");
    LoadNoteDefaults(defaultData);
    EXPECT_EQ(DefaultPayeeName, "出纳");
}

TEST_F(NoteDefaultsTest, FailedLookUpGivesAnEmptyDefault) {
    // With the table gone the query fails; the old name must still be cleared and the other lists
    // loaded.
    exec("drop table aa_carno");
    DefaultCarNoName = "旧车号";
    addCodeListRow("aa_chargetype", 1, "现金", 1, 0);
    LoadNoteDefaults(defaultData);
    EXPECT_EQ(DefaultCarNoName, "");
    EXPECT_EQ(DefaultChargeTypeName, "现金");
}

} // namespace
