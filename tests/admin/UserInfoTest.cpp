/*
 * Drives the company information dialog and the functions behind it against a real database in a
 * temporary folder. A test opens the dialog, sets its boxes and presses the save button, then
 * checks the recorded messages, SavedFlag and the row read back from xt_userinfo. Loading and
 * saving are waited for with WaitForWorkers, so a check placed before that wait could see an
 * unfinished state. The fixture also sets the global role text, because the prompt for missing
 * company data depends on it.
 */
#include "admin/Clt_UserInfo.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/ui/MemoEdit.h"
#include "shell/Clt_DM2.h"
#include "shell/KVX91Clt.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

class UserInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobals();
        CreateDataModule();
        CurrentRoleText = QStringLiteral("管理员权限");
    }
    // Workers finish before the data module is deleted, so none is left running when Clt_DM1 goes
    // away. Clearing the globals keeps one test's role and pointer out of the next.
    void TearDown() override {
        WaitForWorkers();
        CurrentRoleText.clear();
        delete Clt_DM1;
        Clt_DM1 = nullptr;
    }
    // Reads the row with the highest userinfoid. The column name is pasted into the SQL as it
    // stands, so pass fixed names only.
    QVariant stored(const QString& column) {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        return c->scalar("select " + column + " from xt_userinfo order by userinfoid desc limit 1");
    }
    qint64 rows() {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        return c->scalar("select count(*) from xt_userinfo").toLongLong();
    }
    void emptyTable() {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        c->execute("delete from xt_userinfo");
    }
    // Shows the dialog and waits for its load.
    void open(TFrm_Clt_UserInfo& dialog) {
        dialog.show();
        WaitForWorkers();
    }
    void save(TFrm_Clt_UserInfo& dialog) {
        dialog.BitBtn2->click();
        WaitForWorkers();
    }

    // Members are built before SetUp and destroyed after TearDown, so the folder outlives the data
    // module that is created and deleted between them.
    kvxtest::TempAppFolder folder;
    kvxtest::MessageRecorder messages;
};

TEST_F(UserInfoTest, DialogShowsTheStoredRow) {
    TFrm_Clt_UserInfo dialog;
    open(dialog);
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("Tolvane"));
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(messages.requests().isEmpty());
}

// The text of each underlined range of the document, as the box shows it.
QStringList markedRanges(const QPlainTextEdit* box) {
    QStringList marked;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.fontUnderline())
                marked << block.text().mid(range.start, range.length);
    return marked;
}

TEST_F(UserInfoTest, WebAddressesInTheProfileAreShownAsLinksAndStoredAsTyped) {
    // The full-width comma must end the first address, the line break puts the second in another
    // block, and the mail address must stay unmarked.
    const QString profile =
        QStringLiteral("官网 https://shop.example.com/a?b=1&c=2，另见\nwww.example.cn 与 邮箱 a@b.c");
    {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        c->execute("update xt_userinfo set remark=?", {profile});
    }
    TFrm_Clt_UserInfo dialog;
    dialog.Mode = 1;
    open(dialog);
    EXPECT_EQ(dialog.Memo1->toPlainText(), profile);
    EXPECT_EQ(markedRanges(dialog.Memo1),
              (QStringList{"https://shop.example.com/a?b=1&c=2", "www.example.cn"}));
    // An address typed in is marked as it is typed.
    dialog.Memo1->moveCursor(QTextCursor::End);
    dialog.Memo1->insertPlainText(QStringLiteral(" http://x.cn"));
    // The new address is the third range, index 2. value() gives an empty string when it is
    // absent, so the check fails instead of reading past the list.
    EXPECT_EQ(markedRanges(dialog.Memo1).value(2), QStringLiteral("http://x.cn"));
    // The seeded name contains the brand word, which the save refuses, so another name is needed
    // to get the profile stored.
    dialog.Edit3->setText(QStringLiteral("五金店"));
    save(dialog);
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(stored("remark").toString(), profile + QStringLiteral(" http://x.cn"));
}

// One refused input. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct RefusedName {
    const char* name;
    const char* text;
    const char* message;
};

class UserInfoRefusal : public UserInfoTest, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(UserInfoRefusal, NameIsCheckedBeforeSaving) {
    TFrm_Clt_UserInfo dialog;
    open(dialog);
    dialog.Edit3->setText(QString::fromUtf8(GetParam().text));
    save(dialog);
    // Comparing the whole list also proves that no second message follows the refusal.
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(dialog.SavedFlag, 0);
    EXPECT_EQ(stored("username").toString(), QStringLiteral("Tolvane"));
}

INSTANTIATE_TEST_SUITE_P(Names, UserInfoRefusal,
                         ::testing::Values(RefusedName{"empty", "", "公司名称不能为空，请重新输入！"},
                                           RefusedName{"brand_word_inside", "我的Tolvane商店",
                                                       "请正确填写您的公司或个人信息！"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserInfoTest, SaveFromTheCommandConfirmsAndStoresEveryBox) {
    TFrm_Clt_UserInfo dialog;
    dialog.Mode = 1;
    open(dialog);
    // The apostrophe would end a quoted SQL literal early, so this name also checks that the text
    // reaches the database intact.
    dialog.Edit3->setText(QStringLiteral("O'Brien 五金店"));
    dialog.Edit1->setText(QStringLiteral("李四"));
    dialog.Edit5->setText(QStringLiteral("518000"));
    dialog.Memo1->setPlainText(QStringLiteral("第一行\n第二行"));
    save(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_EQ(stored("username").toString(), QStringLiteral("O'Brien 五金店"));
    EXPECT_EQ(stored("linkman").toString(), QStringLiteral("李四"));
    EXPECT_EQ(stored("zip").toString(), QStringLiteral("518000"));
    EXPECT_EQ(stored("remark").toString(), QStringLiteral("第一行\n第二行"));
    // Still one row: the save changed the seeded row and added none.
    EXPECT_EQ(rows(), 1);
}

// Mode decides whether success is announced: 1 shows the confirmation, 0 saves silently, and
// SavedFlag becomes 1 in both.
TEST_F(UserInfoTest, SaveFromThePromptSaysNothing) {
    TFrm_Clt_UserInfo dialog;
    dialog.Mode = 0;
    open(dialog);
    dialog.Edit3->setText(QStringLiteral("五金店"));
    save(dialog);
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(dialog.SavedFlag, 1);
}

TEST_F(UserInfoTest, FirstSaveIntoAnEmptyTableInsertsWithANewKey) {
    emptyTable();
    TFrm_Clt_UserInfo dialog;
    open(dialog);
    EXPECT_EQ(dialog.Edit3->text(), QString());
    dialog.Edit3->setText(QStringLiteral("五金店"));
    save(dialog);
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stored("userinfoid").toLongLong(), 2); // the seed counter stood at 1
}

TEST_F(UserInfoTest, RowRemovedMeanwhileFailsTheSaveAndKeepsTheDialog) {
    TFrm_Clt_UserInfo dialog;
    open(dialog);
    // The table is emptied after the load, so the dialog still holds a row that the save can no
    // longer find.
    emptyTable();
    dialog.Edit3->setText(QStringLiteral("五金店"));
    save(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存失败！该资料不存在！")});
    EXPECT_EQ(dialog.SavedFlag, 0);
}

TEST_F(UserInfoTest, InsertWhileARowExistsIsRefused) {
    // SaveUserInfo returns the refusal text, or an empty string on success. A first argument of 0
    // asks for an insert, which the seeded row blocks.
    EXPECT_EQ(SaveUserInfo(0, {QStringLiteral("五金店")}), QStringLiteral("公司名称重复！"));
}

TEST_F(UserInfoTest, PromptIsDueForAnAdministratorWhileTheShippedNameStands) {
    PromptCompanyInformation(); // loads FDM_UserInfo; no prompt is registered here
    EXPECT_TRUE(CompanyInformationDue());
    CurrentRoleText = QStringLiteral("其他权限");
    EXPECT_FALSE(CompanyInformationDue());
    CurrentRoleText = QStringLiteral("管理员权限");
    EXPECT_EQ(SaveUserInfo(1, {QStringLiteral("五金店")}), QString());
    // The saved name counts once the data is loaded again, while a changed role above took effect
    // without a reload.
    PromptCompanyInformation();
    EXPECT_FALSE(CompanyInformationDue());
    emptyTable();
    PromptCompanyInformation();
    EXPECT_FALSE(CompanyInformationDue());
}

} // namespace
