/*
 * Drives the TFrm_AA_OneQuery picker inside a PickerHost and checks what it hands back: name and
 * key to an edit box, a name to a grid cell, or a request to a dictionary editor. Opening a box or
 * cell leads to InitPicker, the list is then loaded in the background, and Return writes the
 * result to the target. Typing changes the list in the same delayed way, so waitForPicker usually
 * stands between a change and the step that relies on it. Rights, settings and editor hooks are
 * globals that the tests set directly.
 */
#include "PickerHost.h"

#include "shell/ProgramHooks.h"

#include <QDir>
#include <QHeaderView>
#include <QToolButton>
#include <QToolTip>

using kvxtest::listed;
using kvxtest::PickerHost;
using kvxtest::waitForPicker;

namespace {

class OneQueryTest : public kvxtest::PickerFixture {
protected:
    std::unique_ptr<PickerHost> host;
    // Belongs to host through its Qt parents, so it dangles once TearDown resets host.
    TFrm_AA_OneQuery* picker = nullptr;

    void SetUp() override {
        PickerFixture::SetUp();
        // The third batch has useflag 1 and must not show up in the lists expected below.
        exec("insert into aa_batchno(batchnoid,name,namecode,useflag) values"
             "(3,'第一批','DYP',0),(5,'第二批','DEP',0),(8,'作废批','ZFP',1)");
        exec("insert into aa_unit(unitid,name,namecode,useflag) values(2,'个','G',0),(4,'箱','X',0)");
        host = std::make_unique<PickerHost>(folder.dataFile());
        picker = host->Frm_AA_OneQuery1;
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override {
        // The workers end first, as they may still have a result for the picker. The window goes
        // next, and then the hooks, whose lambdas refer to locals of the finished test and must
        // not reach the next one.
        WaitForWorkers();
        host.reset();
        AppHooks = {};
        PickerFixture::TearDown();
    }
    void openUnitCell() {
        ASSERT_NE(host->openCell("unit_name"), nullptr);
        waitForPicker(picker);
    }
};

TEST_F(OneQueryTest, aBoxGetsTheNameAndKeyOfThePickedEntry) {
    host->Box_Batchno->dropDown();
    waitForPicker(picker);
    EXPECT_EQ(listed(picker), (QStringList{"第一批", "第二批"}));
    EXPECT_EQ(host->PL_OneQuery->width(), 400);
    EXPECT_TRUE(picker->cxGDBTV_Q->horizontalHeader()->isHidden());
    // Lower-case "dep" has to find the namecode DEP, so the search covers more than the name and
    // ignores case. Return follows without a wait and may arrive while the filtered list is still
    // loading; it must nevertheless pick 第二批 and not the first entry of the older list.
    QTest::keyClicks(picker->Edit1, "dep");
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    waitForPicker(picker);
    EXPECT_EQ(host->Box_Batchno->text(), "第二批");
    EXPECT_EQ(host->Box_Batchno->tag(), 5);
    EXPECT_EQ(picker->IdField, "batchnoid");
    EXPECT_EQ(picker->LongCaption, "送货批号");
}

TEST_F(OneQueryTest, aGridCellGetsOnlyTheNameAndTheRowIsPosted) {
    host->addRow();
    openUnitCell();
    // The list starts on its first entry, 个, so one Down reaches 箱.
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    const db::MemTable& row = host->FDM_Detail1;
    EXPECT_EQ(row.text("unit_name"), "箱");
    // Browse state shows that the row was posted. goodsid keeps the 0 from addRow, so the unit's
    // key 4 was not written there, and the cursor has moved on to the quantity.
    EXPECT_EQ(row.state(), db::TableState::Browse);
    EXPECT_EQ(row.integer("goodsid"), 0);
    EXPECT_EQ(host->cxGDBTV_D1->currentIndex().column(), host->cxGDBTV_D1->shownColumnOfField("qty"));
}

TEST_F(OneQueryTest, anEmptyListWritesTheTypedTextOnlyWhenTheSettingAllows) {
    host->addRow();
    // The cell gets a unit first, so that the check below can tell a cleared cell from an
    // untouched one.
    host->FDM_Detail1.edit();
    host->FDM_Detail1.setValue("unit_name", "个");
    host->FDM_Detail1.post();
    openUnitCell();
    picker->Edit1->setText("吨");
    waitForPicker(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    // With the setting off, the unmatched 吨 is dropped and the earlier 个 is cleared as well.
    EXPECT_TRUE(host->FDM_Detail1.text("unit_name").isEmpty());

    // A global; the base fixture sets it back to false in SetUp and TearDown.
    autosave_billboxdata = true;
    openUnitCell();
    picker->Edit1->setText("吨");
    waitForPicker(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(host->FDM_Detail1.text("unit_name"), "吨");
}

TEST_F(OneQueryTest, anEmptyListEmptiesTheBox) {
    host->Box_Batchno->setText("第一批");
    // 3 is the key of 第一批. Text and key must be cleared together, or an empty-looking box would
    // still carry a batch.
    host->Box_Batchno->setTag(3);
    host->Box_Batchno->dropDown();
    waitForPicker(picker);
    picker->Edit1->setText("无");
    waitForPicker(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_TRUE(host->Box_Batchno->text().isEmpty());
    EXPECT_EQ(host->Box_Batchno->tag(), 0);
}

TEST_F(OneQueryTest, aTextNoNameCanHoldSaysWhyAndListsNothing) {
    host->Box_Batchno->dropDown();
    waitForPicker(picker);
    // U+D800 is half of a UTF-16 surrogate pair. On its own it is no character and has no valid
    // UTF-8 form.
    picker->Edit1->setText(QStringLiteral("第") + QChar(0xD800));
    waitForPicker(picker);
    EXPECT_TRUE(listed(picker).isEmpty());
    EXPECT_EQ(QToolTip::text(), "查询内容含有无效的字符，请删除后再查询！");
    EXPECT_TRUE(QDir(folder.file("ErrorLog")).isEmpty()) << "no statement ran";
    EXPECT_TRUE(messages.texts().isEmpty()) << "no box over the pop-up";
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_TRUE(host->Box_Batchno->text().isEmpty());
    // The refusal must not stick: opened again, the picker lists both batches for a plain 第.
    host->Box_Batchno->dropDown();
    waitForPicker(picker);
    picker->Edit1->setText(QStringLiteral("第"));
    waitForPicker(picker);
    EXPECT_EQ(listed(picker), (QStringList{"第一批", "第二批"}));
}

TEST_F(OneQueryTest, addHandsTheCodeListToTheDictionaryEditor) {
    QList<PickerAddRequest> opened;
    // The hook is registered under the table name and takes the place of an editor window, so the
    // test can look at the request itself.
    AppHooks.pickerEditors.insert("aa_unit", [&](const PickerAddRequest& r) { opened << r; });
    host->addRow();
    openUnitCell();
    picker->Edit1->setText("吨");
    waitForPicker(picker);
    picker->SpBtAdd->click();
    ASSERT_EQ(opened.size(), 1);
    // The text that matched no entry travels along as the proposed name.
    EXPECT_EQ(opened[0].proposedName, "吨");
    EXPECT_EQ(opened[0].tableName, "aa_unit");
    EXPECT_EQ(opened[0].idField, "unitid");
    EXPECT_EQ(opened[0].nameField, "name");
    EXPECT_EQ(opened[0].shortCaption, "单位");
    EXPECT_EQ(opened[0].longCaption, "计量单位");
}

struct AddCase {
    const char* name;
    QString table;
    QString key;
    QString grantedRight;
    QString refusal;
};

// WithParamInterface only adds the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one of the fixture.
class AddRights : public OneQueryTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddRights, needTheirOwnRight) {
    int opened = 0;
    AppHooks.pickerEditors.insert(GetParam().table, [&](const PickerAddRequest&) { ++opened; });
    // The base fixture makes the operator an administrator; with another role the right codes
    // count. 0100102 equals neither 0100203 nor 0100103, the codes wanted by the two cases, so the
    // first click must be refused.
    CurrentRoleText = "其他权限";
    CurrentRightCodes = "0100102";
    // Called directly because no box of the host opens these tables; the batch box merely serves
    // as the target.
    picker->InitPicker(0, nullptr, nullptr, {}, host->PL_OneQuery, host->Box_Batchno, GetParam().table,
                       GetParam().key, "*", {});
    waitForPicker(picker);
    picker->SpBtAdd->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages.texts(), QStringList{GetParam().refusal});
    // The picker is not initialised again, so the right has to be looked up at the click and not
    // when the list was opened.
    CurrentRightCodes = GetParam().grantedRight;
    picker->SpBtAdd->click();
    EXPECT_EQ(opened, 1);
}

INSTANTIATE_TEST_SUITE_P(
    , AddRights,
    ::testing::Values(
        AddCase{"departments", "aa_department", "departmentid", "0100203",
                "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工资料->"
                "部门目录中添加【新增】权限！"},
        AddCase{"codeLists", "aa_unit", "unitid", "0100103",
                "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工资料->"
                "系统字典中添加【新增】权限！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneQueryTest, addDoesNothingForHouses) {
    int opened = 0;
    AppHooks.pickerEditors.insert("aa_house", [&](const PickerAddRequest&) { ++opened; });
    picker->InitPicker(0, nullptr, nullptr, {}, host->PL_OneQuery, host->Box_Batchno, "aa_house", "houseid",
                       "*", {});
    waitForPicker(picker);
    // An enabled button shows that the click does reach the picker, which then ignores it for this
    // table without a message.
    ASSERT_TRUE(picker->SpBtAdd->isEnabled());
    picker->SpBtAdd->click();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
