/*
 * Opens the customer list through the main window's command and checks that a second call reuses
 * the tab, that closing removes it, and that the command refuses without the right. The commands
 * must be registered before the window is built.
 */
#include "MasterDataFixture.h"
#include "masterdata/AA_CompanyList.h"
#include "masterdata/MasterDataCommands.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

class CustomerCommand : public kvxtest::MasterDataTest {};

TEST_F(CustomerCommand, OpensOneCustomerListTabAndClosingItTakesTheTab) {
    RegisterMasterDataCommands();
    TFrm_Main main;
    Frm_Main = &main;
    main.show();
    EXPECT_TRUE(main.CommandAction("B_B_CustomerList")->isEnabled());
    EXPECT_TRUE(RunMainCommand(main, "B_B_CustomerList"));
    EXPECT_TRUE(RunMainCommand(main, "B_B_CustomerList"));
    settle();
    QList<TFrm_AA_CompanyList*> lists = main.findChildren<TFrm_AA_CompanyList*>();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(main.cxPageControl1->activeSubWindow()->windowTitle(), "客户目录");
    lists[0]->SpBtClose->click();
    settle();
    // The closed list is deleted through a deferred event, which has to be delivered here before
    // the search for remaining lists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChildren<TFrm_AA_CompanyList*>().isEmpty());
    for (QMdiSubWindow* sub : main.cxPageControl1->subWindowList())
        EXPECT_NE(sub->windowTitle(), "客户目录");
    // without the right the command refuses
    CurrentRoleText = "其他权限";
    EXPECT_FALSE(RunMainCommand(main, "B_B_CustomerList"));
    EXPECT_EQ(messages.lastText(), "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
                                   "员工资料->客户目录中添加【浏览】权限！");
    // The window is a local object, so the global pointer is cleared before it goes.
    Frm_Main = nullptr;
}

} // namespace
