// The exit of the running program: one "是" (or a downloaded upgrader) ends the event loop after one exit
// sequence, on the program's own event loop.
#include "admin/AdminCommands.h"
#include "admin/PC_UpdateVer.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/ConnectionManager.h"
#include "platform/os/IniFile.h"
#include "platform/ui/UnsavedWork.h"
#include "shell/Clt_DM2.h"
#include "shell/Clt_LoginUser.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/ProgramHooks.h"
#include "shell_ui/StartedAdminProgram.h"
#include "support/LocalServers.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

using ui::MessageAnswer;

const QString ExitQuestion = QStringLiteral("是否确定退出系统？");

// The started program's lock dialog is cancelled.
class MainExit : public kvxtest::StartedAdminProgram {
protected:
    // Runs the application's event loop with the action posted into it; true when the loop ended by
    // itself. A loop that does not end within the time is stopped and left asking no more.
    bool execWith(const std::function<void()>& action) {
        bool stopped = false;
        QTimer::singleShot(0, main, action);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            stopped = true;
            UpdateCancelled = true;
            for (int i = 0; i < 50; ++i)
                messages.queueAnswer(MessageAnswer::No);
            QCoreApplication::exit(1);
        });
        guard.start(8000);
        const int code = QApplication::exec();
        return !stopped && code == 0;
    }

    int backupRows() {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        return c->scalar(QStringLiteral("select count(*) from xt_baklog")).toInt();
    }
    int questions(const QString& text) const { return int(messages.texts().count(text)); }

    kvxtest::MessageRecorder messages{MessageAnswer::Yes};
    kvxtest::LoginDriver login{[](TFrm_Clt_LoginUser& d) {
        if (d.Mode == 3)
            d.BitBtn2->click();
        else
            kvxtest::LoginDriver::typeAndLogIn(d, QStringLiteral("管理员"), {});
    }};
};

struct ExitRoute {
    const char* name;
    std::function<void(TFrm_Main&)> ask;
};

void PrintTo(const ExitRoute& route, std::ostream* os) {
    *os << route.name;
}

class MainExitRoute : public MainExit, public ::testing::WithParamInterface<ExitRoute> {};

TEST_P(MainExitRoute, OneYesEndsTheEventLoopAfterOneExitBackup) {
    ASSERT_EQ(backupRows(), 0);
    EXPECT_TRUE(execWith([this] { GetParam().ask(*main); }));
    EXPECT_EQ(messages.texts(), QStringList{ExitQuestion});
    EXPECT_EQ(backupRows(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, MainExitRoute,
    ::testing::Values(ExitRoute{"RibbonButton", [](TFrm_Main& m) { RunMainCommand(m, "B_B_Close1"); }},
                      ExitRoute{"ApplicationMenu",
                                [](TFrm_Main& m) { m.CommandAction("B_S_Close2")->trigger(); }},
                      ExitRoute{"WindowCloseBox", [](TFrm_Main& m) { m.close(); }},
                      ExitRoute{"LockCancelled", [](TFrm_Main& m) { RunMainCommand(m, "B_S_Lock"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainExit, NoKeepsTheLoopRunningAndALaterYesEndsIt) {
    messages.queueAnswer(MessageAnswer::No);
    int rowsAfterNo = -1;
    EXPECT_TRUE(execWith([this, &rowsAfterNo] {
        main->close();
        QTimer::singleShot(50, main, [this, &rowsAfterNo] {
            rowsAfterNo = backupRows();
            main->close();
        });
    }));
    EXPECT_EQ(rowsAfterNo, 0);
    EXPECT_EQ(questions(ExitQuestion), 2);
    EXPECT_EQ(backupRows(), 1);
}

TEST_F(MainExit, CloseRequestsDuringTheExitAskNothingMore) {
    EXPECT_TRUE(execWith([this] {
        main->close();
        main->close();
        RunMainCommand(*main, "B_B_Close1");
    }));
    EXPECT_EQ(messages.texts(), QStringList{ExitQuestion});
    EXPECT_EQ(backupRows(), 1);
}

// After an online update the window closes the program, which asks nothing, backs up once and starts the
// downloaded upgrader once.
TEST_F(MainExit, DownloadedUpgraderEndsTheProgramAndStartsOnce) {
    ASSERT_GE(sodium_init(), 0);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    os::IniFile(folder.file(QStringLiteral("config.ini")))
        .writeString(
            QStringLiteral("Update"), QStringLiteral("PublicKey"),
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(publicKey), 32).toBase64()));
    const QString marker = folder.file(QStringLiteral("upgrader-runs.txt"));
    const QByteArray program = "#!/bin/sh\necho ran >> '" + marker.toUtf8() + "'\n";
    // The publisher signs the offered build number, a NUL and the upgrader's bytes.
    const QByteArray signedMessage = QByteArray("28") + '\0' + program;
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(signedMessage.constData()),
                         quint64(signedMessage.size()), secretKey);
    const QByteArray info = "/c/clt.ini";
    const QByteArray download = "/c/cltupdate.exe";
    kvxtest::HttpServer server(
        {{info, {200, {}, R"({"version":"28","title":"2023090101","content":"修正：\n1、退出"})"}},
         {download, {200, {}, program}},
         {download + ".sig", {200, {}, signature}}});
    UpdateInfoUrl = QString::fromUtf8(server.url(info));
    UpdateDownloadUrl = QString::fromUtf8(server.url(download));

    // Clicks "立即升级(&U)" once the check has found the newer build; the window was opened in mode 1.
    UpdateMode = 0;
    int modeSeen = -1;
    QTimer upgrade;
    QObject::connect(&upgrade, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TFrm_PC_UpdateVer*>(w))
                if (window->isVisible() && window->CheckState == 2 && window->BitBtn1->isEnabled() &&
                    RunningWorkerCount() == 0) {
                    modeSeen = UpdateMode;
                    window->BitBtn1->click();
                }
    });
    upgrade.start(10);
    EXPECT_TRUE(execWith([this] { RunMainCommand(*main, "B_M_Update"); }));
    upgrade.stop();
    EXPECT_EQ(modeSeen, 1);
    EXPECT_EQ(questions(ExitQuestion), 0);
    EXPECT_EQ(backupRows(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    QTest::qWait(200);
    QFile runs(marker);
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll(), QByteArray("ran\n"));
}

// A window of the main window that holds typed work and answers its question as the test says.
class TypedWindow : public QWidget, public ui::UnsavedWork {
public:
    bool hasUnsavedWork() const override { return true; }
    bool confirmDiscard() override {
        ++asked;
        return letGo;
    }
    int asked = 0;
    bool letGo = false;
};

// A downloaded upgrader ends the program without the exit question, but not over typed work: the window is
// asked first, and its 否 keeps the program running, its 是 ends it with one exit backup.
TEST_F(MainExit, ADownloadedUpgraderAsksTheWindowsWithTypedWorkFirst) {
    const QString upgrader = folder.file("KvxUpgrader.exe");
    QFile file(upgrader);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UpgraderPath = upgrader;
    UpdateCancelled = false;
    int upgraderRuns = 0;
    AppHooks.runUpgrader = [&] { ++upgraderRuns; };
    auto* typed = new TypedWindow;
    main->AddChildWindow(typed);
    int rowsAfterNo = -1;
    EXPECT_TRUE(execWith([&] {
        main->close();
        QTimer::singleShot(50, main, [&] {
            rowsAfterNo = backupRows();
            typed->letGo = true;
            main->close();
        });
    }));
    UpgraderPath.clear();
    EXPECT_EQ(typed->asked, 2);
    EXPECT_EQ(rowsAfterNo, 0);
    EXPECT_EQ(questions(ExitQuestion), 0);
    EXPECT_EQ(backupRows(), 1);
    EXPECT_EQ(upgraderRuns, 1);
}

} // namespace
