#pragma once

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "shell/Clt_DM2.h"
#include "shell/KVX91Clt.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace kvxtest {

// A program folder with its data module, the operator the administrator of the seed rows, and every
// message box answered.
class AdminFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobals();
        CreateDataModule();
        CurrentRoleText = QStringLiteral("管理员权限");
        CurrentOperatorName = QStringLiteral("管理员");
        CurrentStaffId = 1;
    }
    void TearDown() override {
        WaitForWorkers();
        CurrentRoleText.clear();
        CurrentOperatorName.clear();
        CurrentStaffId = 0;
        delete Clt_DM1;
        Clt_DM1 = nullptr;
    }
    QVariant scalar(const QString& sql) {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        return c->scalar(sql);
    }
    void execute(const QString& sql) {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        c->execute(sql);
    }
    // The text of today's error log ("" when there is none).
    QString errorLog() const {
        const QDir dir(folder.file(QStringLiteral("ErrorLog")));
        const QStringList files = dir.entryList(QDir::Files);
        if (files.isEmpty())
            return {};
        QFile f(dir.filePath(files.first()));
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    // Keeps a shown window on the screen for KVX_HOLD_MS milliseconds, for a look at it on a display.
    static void holdForLook() {
        if (const int ms = qEnvironmentVariableIntValue("KVX_HOLD_MS"); ms > 0)
            QTest::qWait(ms);
    }

    TempAppFolder folder;
    MessageRecorder messages;
};

} // namespace kvxtest
