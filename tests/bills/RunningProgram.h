#pragma once

// The program started in a fresh folder with an administrator logged in and the note commands registered,
// for tests that open the new-note window as the running program does; a connection to its data file; at
// the end the note windows close without asking and the program shuts down.

#include "EditorDriver.h"
#include "core/Rights.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/NoteCommands.h"
#include "platform/db/Connection.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "support/LoginDriver.h"
#include "support/PrivateRuntimeFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace kvxtest {

class RunningProgram : public ::testing::Test {
protected:
    TempAppFolder folder;
    MessageRecorder messages;
    kvxtest::PrivateRuntimeFolder runtime;
    LoginDriver login;
    TFrm_Main* main = nullptr;
    std::unique_ptr<db::Connection> connection;

    void SetUp() override {
        ASSERT_TRUE(runtime.isReady());
        CurrentOperatorName = QStringLiteral("管理员");
        CurrentRoleText = QStringLiteral("管理员权限");
        RegisterNoteCommands();
        main = StartProgram(folder.path());
        ASSERT_NE(main, nullptr);
        WaitForWorkers();
        connection = std::make_unique<db::Connection>(folder.dataFile());
    }
    void TearDown() override {
        WaitForWorkers();
        SetCommandHandler(QStringLiteral("B_Y_NewShd"), {});
        CurrentRoleText.clear();
        CurrentRightCodes.clear();
        if (main)
            for (TFrm_AA_ModalAdd1* w : noteWindows())
                if (w->BillFrame)
                    w->BillFrame->Saved = 1; // closes without asking
        connection.reset();
        ShutdownProgram();
    }
    void exec(const QString& sql, const QVariantList& values = {}) { connection->execute(sql, values); }
    QList<TFrm_AA_ModalAdd1*> noteWindows() const {
        QList<TFrm_AA_ModalAdd1*> found;
        for (QWidget* child : main->ChildWindows())
            if (auto* note = qobject_cast<TFrm_AA_ModalAdd1*>(child))
                found << note;
        return found;
    }
};

} // namespace kvxtest
