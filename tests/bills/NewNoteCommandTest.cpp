/*
 * Runs the new-note command against the program's main window and looks at the tabs that result. A
 * first run opens a tab, a second brings the same one back, and the tab's own button removes it. A
 * role without the needed right gets a refusal text and no window.
 */
#include "RunningProgram.h"
#include "core/Rights.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/NoteCommands.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "support/LoginDriver.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class NewNoteCommandTest : public kvxtest::RunningProgram {};

TEST_F(NewNoteCommandTest, OpensOneNewNoteTabAndBringsItBack) {
    EXPECT_TRUE(main->CommandAction(QStringLiteral("B_Y_NewShd"))->isEnabled());
    EXPECT_TRUE(RunMainCommand(*main, QStringLiteral("B_Y_NewShd")));
    ASSERT_EQ(noteWindows().size(), 1);
    EXPECT_FALSE(main->NewBillAlreadyOpen);
    kvxtest::waitReady(noteWindows().first()->BillFrame);
    EXPECT_TRUE(RunMainCommand(*main, QStringLiteral("B_Y_NewShd")));
    EXPECT_EQ(noteWindows().size(), 1);
    EXPECT_TRUE(main->NewBillAlreadyOpen);
    EXPECT_EQ(main->cxPageControl1->activeSubWindow()->widget()->windowTitle(), "送货开单");

    // "退出(&C)" closes the tab.
    noteWindows().first()->BillFrame->BitBtn3->click();
    // A plain processEvents() does not carry out deferred deletes, so they are sent explicitly
    // before the tabs are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(noteWindows().isEmpty());
    EXPECT_EQ(main->cxPageControl1->subWindowList().size(), main->ChildWindows().size());
}

TEST_F(NewNoteCommandTest, WithoutTheRightNoWindowOpens) {
    CurrentRoleText = QStringLiteral("其他权限");
    // The role holds 0101003 only, while the refusal expected below is the one for 0101002.
    CurrentRightCodes = QStringLiteral("0101003");
    EXPECT_FALSE(RunMainCommand(*main, QStringLiteral("B_Y_NewShd")));
    EXPECT_EQ(messages.lastText(), RefusalTextForCode(QStringLiteral("0101002")));
    EXPECT_TRUE(noteWindows().isEmpty());
}

} // namespace
