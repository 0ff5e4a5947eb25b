/*
 * Checks which state each note action needs, first through the bare predicates ActionAllowed and
 * NoteEditable, then through ChangeSaleBillState against the fixture's database. Each database
 * test stores note 7 first, runs actions on it, and reads ss_sale, ss_saledetail and xt_log back
 * with SQL. An empty return text means success; otherwise the text is the message for the user.
 */
#include "note/NoteState.h"
#include "NoteFixture.h"
#include "note/ChangeSaleBillState.h"

namespace {

struct StateCase {
    NoteAction action;
    int state;
    bool allowed;
};

TEST(NoteStateTest, EachActionNeedsItsOwnState) {
    const StateCase cases[] = {
        {NoteAction::Void, 0, true},    {NoteAction::Void, 1, false},   {NoteAction::Void, 2, false},
        {NoteAction::Unvoid, 0, false}, {NoteAction::Unvoid, 1, false}, {NoteAction::Unvoid, 2, true},
        {NoteAction::Delete, 0, true},  {NoteAction::Delete, 1, false}, {NoteAction::Delete, 2, false},
    };
    for (const StateCase& c : cases)
        EXPECT_EQ(ActionAllowed(c.action, c.state), c.allowed) << int(c.action) << " from " << c.state;
    EXPECT_TRUE(NoteEditable(0));
    EXPECT_FALSE(NoteEditable(1));
    EXPECT_FALSE(NoteEditable(2));
}

class ChangeStateTest : public kvxtest::NoteFixture {
protected:
    QStringList log() {
        return rows("select op_name,opcontent,billcode,billid,logflag from xt_log order by logid");
    }
};

TEST_F(ChangeStateTest, VoidUnvoidAndDeleteEachWriteTheirLogRow) {
    storeNote(7, "SH-007");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Void, 7), "");
    EXPECT_EQ(value("select billstate||'|'||zf_name from ss_sale where saleid=7"), "2|管理员");
    // Each underscore in LIKE matches one character, so this checks the date's shape without
    // depending on the clock.
    EXPECT_EQ(value("select count(*) from ss_sale where zfdate like '____-__-__ __:__:__'"), "1");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Unvoid, 7), "");
    // Unvoid clears the two void columns differently: zf_name becomes an empty text, zfdate a
    // null.
    EXPECT_EQ(rows("select billstate,zf_name,zfdate from ss_sale where saleid=7"), QStringList{"0||<null>"});
    // Delete needs state 0, so it succeeds here because the Unvoid before it restored that state.
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Delete, 7), "");
    EXPECT_EQ(value("select count(*) from ss_sale"), "0");
    EXPECT_EQ(value("select count(*) from ss_saledetail"), "0");
    EXPECT_EQ(log(), (QStringList{"管理员|【作废】单据|SH-007|7|0", "管理员|【反作废】单据|SH-007|7|0",
                                  "管理员|【删除】单据|SH-007|7|0"}));
}

TEST_F(ChangeStateTest, AWrongStateChangesAndLogsNothing) {
    storeNote(7, "SH-007", 2);
    exec("update ss_sale set zf_name='李四',zfdate='2025-03-02 08:00:00' where saleid=7");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Void, 7), "单据状态已改变或已删除！");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Delete, 7), "单据已作废或已删除！");
    EXPECT_EQ(rows("select billstate,zf_name,zfdate from ss_sale"),
              QStringList{"2|李四|2025-03-02 08:00:00"});
    // Note 99 was never stored; a missing note gets the same texts as one in the wrong state.
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Unvoid, 99), "单据状态已改变或已删除！");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Delete, 99), "单据已作废或已删除！");
    EXPECT_EQ(log(), QStringList{});
}

TEST_F(ChangeStateTest, ADatabaseErrorRollsBackWithTheFailureText) {
    storeNote(7, "SH-007");
    // Without xt_log the log row can't be written, so the change made before it has to be undone
    // too.
    exec("drop table xt_log");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Delete, 7), "删除失败！");
    EXPECT_EQ(value("select count(*) from ss_saledetail where saleid=7"), "1");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Void, 7), "作废失败！");
    EXPECT_EQ(value("select billstate from ss_sale where saleid=7"), "0");
}

} // namespace
