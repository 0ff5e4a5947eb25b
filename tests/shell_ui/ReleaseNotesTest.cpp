// "升级日志" on a program folder laid out by the generator: the release notes of the version are there
// and show with their headings marked.
#include "admin/AdminCommands.h"
#include "admin/Clt_UpdateLog.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/ProgramHooks.h"
#include "shell_ui/StartedAdminProgram.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"

#include <QFile>
#include <QTextBrowser>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

class ReleaseNotes : public kvxtest::StartedAdminProgram {
protected:
    QTextCharFormat formatAt(QTextBrowser* box, int position) const {
        QTextCursor cursor(box->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    kvxtest::MessageRecorder messages;
    kvxtest::LoginDriver login;
};

TEST_F(ReleaseNotes, CommandShowsTheVersionsNotesFromTheProgramFolder) {
    ASSERT_TRUE(QFile::exists(folder.file(QStringLiteral("TP_updatelog9.1.txt"))));
    ASSERT_TRUE(RunMainCommand(*main, QStringLiteral("B_M_Updatelog")));
    auto* window = main->findChild<TFrm_Clt_UpdateLog*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main->ChildWindows().last(), window);
    const QString text = window->RichEdit1->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tolvane送货单打印软件 V9.1 升级日志"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0xFEFF)));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));

    // The notice at its place in green, the version's heading red and bold, its release line maroon.
    EXPECT_TRUE(text.mid(171).startsWith(QStringLiteral("温馨提示：")));
    EXPECT_EQ(formatAt(window->RichEdit1, 171).foreground().color(), QColor(Qt::darkGreen));
    EXPECT_EQ(formatAt(window->RichEdit1, 171 + 82).foreground().color(), QColor(Qt::darkGreen));
    const struct {
        const char* line;
        QColor colour;
    } headings[] = {{"V9.1(27)升级内容：", Qt::red}, {"V9.1(27)正式版发布！", QColor(0x80, 0, 0)}};
    for (const auto& h : headings) {
        const int at = int(text.indexOf(QString::fromUtf8(h.line)));
        ASSERT_GE(at, 0) << h.line;
        const int last = at + int(QString::fromUtf8(h.line).size()) - 1;
        EXPECT_EQ(formatAt(window->RichEdit1, last - 1).fontWeight(), QFont::Bold) << h.line;
        EXPECT_EQ(formatAt(window->RichEdit1, last - 1).foreground().color(), h.colour) << h.line;
    }

    // A second click brings the same window to the front.
    ASSERT_TRUE(RunMainCommand(*main, QStringLiteral("B_M_Updatelog")));
    EXPECT_EQ(main->findChildren<TFrm_Clt_UpdateLog*>().size(), 1);
}

} // namespace
