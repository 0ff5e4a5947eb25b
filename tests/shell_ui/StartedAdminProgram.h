#pragma once

#include "admin/AdminCommands.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "program/ProgramHooksSetup.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

namespace kvxtest {

// The program as main starts it on a fresh program folder, with the administration's commands and the
// program's hooks (its exit steps) set. The test declares the message recorder and the login driver it logs
// in with.
class StartedAdminProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isReady());
        RegisterAdminCommands();
        AppHooks = ProgramHooksOfTheProgram();
        AppHooks.companyInfoPrompt = {}; // the company-information prompt of a fresh folder
        main = StartProgram(folder.path());
        ASSERT_NE(main, nullptr);
        WaitForWorkers();
    }
    void TearDown() override {
        WaitForWorkers();
        for (const MainCommand& command : MainCommands())
            SetCommandHandler(QString::fromLatin1(command.name), {});
        AppHooks = {};
        UpdateCancelled = true;
        ShutdownProgram();
    }

    PrivateRuntimeFolder runtime;
    TempAppFolder folder;
    TFrm_Main* main = nullptr;
};

} // namespace kvxtest
