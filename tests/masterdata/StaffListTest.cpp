/*
 * Exercises the staff list window against a real database: filtering, menus, deleting, password
 * reset, the calls into the editor and the command that opens the list as a tab. A test seeds
 * departments and members, calls open(), and then acts through the fixture's helpers, which settle
 * after each action so that names() reads the finished result. Messages are answered from a queue
 * and modal dialogs by a callback, and both must be prepared before the click that needs them.
 * Role and staff key of the operator are program-wide, so tests switch them by assignment.
 */
#include "masterdata/Clt_StaffList.h"

#include "StaffFixture.h"
#include "core/PasswordHash.h"
#include "core/Rights.h"
#include "masterdata/MasterDataCommands.h"
#include "masterdata/StaffSave.h"
#include "platform/ui/PopupEdit.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/OperatorLogin.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using kvxtest::WhenModal;

class StaffList : public kvxtest::StaffTest {
protected:
    // Created by open() and not by the fixture's set-up, so that a test can seed its rows before
    // the first load.
    std::unique_ptr<TFrm_Clt_StaffList> list;

    void addDepartment(qint64 id, const QString& name, int useflag = 0) {
        data().execute("insert into aa_department(departmentid,name,useflag) values(?,?,?)",
                       {id, name, useflag});
    }
    void open() {
        list = std::make_unique<TFrm_Clt_StaffList>();
        // The unique_ptr owns the window; if closing deleted it too, it would be freed twice.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        settle();
    }
    // Reads the rows by index, which leaves the table's current row where it was, and returns them
    // in the order shown.
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < list->FDM_Master1.rowCount(); ++r)
            out << list->FDM_Master1.value(r, list->FDM_Master1.fieldIndex("name")).toString();
        return out;
    }
    // Searches all levels of the tree; value(0) yields a null pointer when the name is not there.
    QTreeWidgetItem* node(const QString& name) const {
        const auto found = list->TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    // Waits for the node for up to 200 rounds. An assertion that fails in here leaves this helper
    // only, not the test that called it.
    void pickNode(const QString& name) {
        // The tree loads on a worker of its own.
        for (int i = 0; i < 200 && !node(name); ++i)
            settleOnce();
        QTreeWidgetItem* item = node(name);
        ASSERT_NE(item, nullptr);
        list->TreeView1->setCurrentItem(item);
        // setCurrentItem() does not send the click signal, so it is emitted by hand to start the
        // filter as a user's click would.
        emit list->TreeView1->itemClicked(item, 0);
        settle();
    }
    void search(int item, const QString& text) {
        list->ComboBox1->setCurrentIndex(item);
        list->Edit1->setText(text);
        list->SpeedButton3Click();
        settle();
    }
    // Deletes every row shown and returns the list of rows that failed.
    QString deleteAll() {
        // Stays empty when the window with the failed rows does not appear.
        QString shown;
        WhenModal<TFrm_Clt_ShowBillInfo>([&](TFrm_Clt_ShowBillInfo* d) {
            shown = d->Memo1->toPlainText();
            d->reject();
        });
        // The answer to the delete question is queued and the dialog callback set before the
        // click, since both are needed while the click is still being handled.
        messages.queueAnswer(ui::MessageAnswer::Yes);
        list->cxGDBTV_M->selectAll();
        list->SpBtDelete->click();
        settle();
        return shown;
    }
    void focusName(const QString& name) { ASSERT_TRUE(list->FDM_Master1.locate("name", name)); }
};

TEST_F(StaffList, DepartmentsStatesAndSearchesFilterTheMembers) {
    addDepartment(1, "销售部");
    addDepartment(2, "O'Neil 部");
    // A useflag of 1 marks the department as stopped; it must be missing from the tree while its
    // member can still be found.
    addDepartment(3, "已停部门", 1);
    addStaff(2, "0002", "张三", {{"department_name", "销售部"}, {"phone", "139'00"}});
    addStaff(3, "0003", "李四", {{"department_name", "O'Neil 部"}, {"adr", "东路"}});
    addStaff(4, "0004", "王五", {{"department_name", "已停部门"}, {"useflag", 1}, {"remark", "离开"}});
    open();
    EXPECT_EQ(list->windowTitle(), "员工目录");
    EXPECT_TRUE(list->RadioButton2->isChecked());
    EXPECT_EQ(list->RadioButton2->text(), "在职");
    // The opening state shows active members, so the fourth one, stored with useflag 1, is left
    // out.
    EXPECT_EQ(names(), (QStringList{"管理员", "张三", "李四"}));
    // The password column must not even be loaded into the list.
    EXPECT_FALSE(list->FDM_Master1.hasField("loginpwd"));
    pickNode("全部");
    QStringList tree;
    for (int i = 0; i < list->TreeView1->topLevelItem(0)->childCount(); ++i)
        tree << list->TreeView1->topLevelItem(0)->child(i)->text(0);
    EXPECT_EQ(tree, (QStringList{"O'Neil 部", "销售部"}));
    // The apostrophe in the department name must work as plain text in the filter.
    pickNode("O'Neil 部");
    EXPECT_EQ(names(), QStringList{"李四"});
    pickNode("全部");
    list->RadioButton3->click();
    settle();
    EXPECT_EQ(names(), QStringList{"王五"}) << "a stopped department's staff only under 全部";
    // Switches to members of either state; the last search below expects one who has left.
    list->RadioButton1->click();
    settle();
    // Item 0 looks in several fields: the apostrophe finds the member with the phone 139'00, but
    // not the one who has it in the department name. The items after it search one field each,
    // such as 1 for the number and 3 for the phone; GLY are the pinyin initials of 管理员.
    const struct {
        int item;
        const char* text;
        QStringList expected;
    } cases[] = {{0, "'", {"张三"}},   {1, "0003", {"李四"}}, {2, "GLY", {"管理员"}},
                 {3, "139", {"张三"}}, {4, "东", {"李四"}},   {5, "离开", {"王五"}}};
    for (const auto& c : cases) {
        search(c.item, QString::fromUtf8(c.text));
        EXPECT_EQ(names(), c.expected) << c.item;
    }
    EXPECT_EQ(list->ComboBox1->count(), 7);
    EXPECT_EQ(list->ComboBox1->itemText(6), "显示全部");
}

TEST_F(StaffList, TheMenusHoldTheirItemsWithSeparatorsInOrder) {
    open();
    const auto items = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    EXPECT_EQ(items(list->TreePop1), (QStringList{"刷新", "-", "展开", "收拢"}));
    // Compares the first seven entries, so items further down the menu do not affect the test.
    EXPECT_EQ(items(list->AutoResfreshPop1).mid(0, 7),
              (QStringList{"新增", "修改", "删除", "-", "刷新", "-", "重置密码"}));
}

TEST_F(StaffList, TheOwnRowAndTheLastAdministratorAreNotDeleted) {
    addStaff(2, "0002", "张三");
    addStaff(3, "0003", "李四");
    open();
    // The rows are judged one by one: the two members go although the operator's own row in the
    // same selection is refused.
    QString shown = deleteAll();
    EXPECT_TRUE(shown.contains(DeleteSelfRefusal())) << shown.toStdString();
    EXPECT_EQ(names(), QStringList{"管理员"});
    EXPECT_EQ(staffCount(), 1);

    // another operator (an administrator by role) cannot delete the last administrator either
    addStaff(4, "0004", "赵六");
    // Changes the key but not the role, so the operator counts as an administrator while the
    // stored gly_flag of member 4 is 0. That leaves member 1 as the last administrator in the
    // database.
    CurrentStaffId = 4;
    // Reloads the list, because member 4 was inserted behind its back and deleteAll() selects only
    // rows that are shown.
    list->N6Click();
    settle();
    shown = deleteAll();
    EXPECT_TRUE(shown.contains(LastAdministratorDeleteRefusal())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(DeleteSelfRefusal())) << shown.toStdString();
    // Both rows stay, each for its own reason: one is the last administrator, the other the
    // operator.
    EXPECT_EQ(staffCount(), 2);
}

TEST_F(StaffList, TheResetLeavesAnEmptyPasswordThatTakesOnlyEmptyInput) {
    // The previous setting is kept and put back at the end, since it would otherwise carry over
    // into later tests.
    const PasswordHashWork work = SetPasswordHashWork({1, 8192});
    addStaff(2, "0002", "张三", {{"loginpwd", HashPassword("secret")}});
    open();
    db::MemTable login;
    EXPECT_EQ(CheckLogin(login, "张三", "secret"), "");

    // only an administrator resets, also on an empty list
    CurrentRoleText = "其他权限";
    list->N3->trigger();
    EXPECT_EQ(messages.lastText(), ResetPasswordRefusalText());
    CurrentRoleText = "管理员权限";

    focusName("张三");
    messages.clear();
    // With No as the answer the old password has to keep working.
    messages.queueAnswer(ui::MessageAnswer::No);
    list->N3->trigger();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"是否确定重置登陆密码为空？"});
    EXPECT_EQ(CheckLogin(login, "张三", "secret"), "");

    messages.clear();
    messages.queueAnswer(ui::MessageAnswer::Yes);
    focusName("张三");
    list->N3->trigger();
    settle();
    EXPECT_EQ(messages.lastText(), "重置密码成功！");
    EXPECT_EQ(staffValue(2, "loginpwd").toString(), "");
    // Checked separately because a null value also reads as an empty text: the reset stores an
    // empty string and not NULL.
    EXPECT_FALSE(staffValue(2, "loginpwd").isNull());
    EXPECT_EQ(CheckLogin(login, "张三", ""), "");
    EXPECT_NE(CheckLogin(login, "张三", "secret"), "");
    EXPECT_NE(CheckLogin(login, "张三", " "), "");

    // a member deleted meanwhile
    data().execute("delete from aa_staff where staffid=2");
    messages.clear();
    messages.queueAnswer(ui::MessageAnswer::Yes);
    focusName("张三");
    list->N3->trigger();
    settle();
    EXPECT_EQ(messages.lastText(), "操作员不存在！");
    SetPasswordHashWork(work);
}

TEST_F(StaffList, AddPresetsTheDepartmentAndEditHidesSaveNew) {
    addDepartment(1, "销售部");
    addStaff(2, "0002", "张三");
    open();
    pickNode("销售部");
    QString department;
    WhenModal<TFrm_AA_StaffEdit1>([&](TFrm_AA_StaffEdit1* e) {
        // The department is read before anything is typed, so it can only come from the node
        // picked in the tree.
        settle(); // the editor's own loads
        department = e->Box_Department->text();
        e->Edit1->setText("新员工");
        e->BitBtn2->click();
    });
    list->SpBtAdd->click();
    settle();
    EXPECT_EQ(department, "销售部");
    // addStaff() raised the key counter to 2, so the new member gets key 3.
    EXPECT_EQ(staffValue(3, "department_name").toString(), "销售部");
    EXPECT_TRUE(names().contains("新员工"));

    bool saveNewHidden = false;
    WhenModal<TFrm_AA_StaffEdit1>([&](TFrm_AA_StaffEdit1* e) {
        settle();
        // isHidden() tells whether the button itself was hidden, whatever the state of the windows
        // around it.
        saveNewHidden = e->BitBtn1->isHidden();
        e->reject();
    });
    focusName("新员工");
    list->SpBtEdit->click();
    settle();
    EXPECT_TRUE(saveNewHidden);
}

TEST_F(StaffList, TheCommandOpensOneTabWithTheRight) {
    RegisterMasterDataCommands();
    TFrm_Main main;
    Frm_Main = &main;
    main.show();
    EXPECT_TRUE(main.CommandAction("B_B_StaffList")->isEnabled());
    EXPECT_TRUE(RunMainCommand(main, "B_B_StaffList"));
    // The second run must bring up the tab that is already open, so one list is counted below.
    EXPECT_TRUE(RunMainCommand(main, "B_B_StaffList"));
    settle();
    EXPECT_EQ(main.findChildren<TFrm_Clt_StaffList*>().size(), 1);
    EXPECT_EQ(main.cxPageControl1->activeSubWindow()->windowTitle(), "员工目录");
    // Without the administrator role the command is refused, even though its tab is still open.
    CurrentRoleText = "其他权限";
    EXPECT_FALSE(RunMainCommand(main, "B_B_StaffList"));
    EXPECT_EQ(messages.lastText(), "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
                                   "员工资料->员工目录中添加【浏览】权限！");
    // The lists are closed and their remaining work is run while the main window still exists and
    // Frm_Main still points to it.
    for (auto* l : main.findChildren<TFrm_Clt_StaffList*>())
        l->close();
    settle();
    Frm_Main = nullptr;
}

} // namespace
