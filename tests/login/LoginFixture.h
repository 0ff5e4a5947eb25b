#pragma once

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/PasswordHash.h"
#include "platform/db/ConnectionManager.h"
#include "platform/ui/PopupEdit.h"
#include "shell/Clt_LoginUser.h"
#include "shell/LoginThrottle.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

// A fresh program folder with its pool, message boxes answered and recorded, no login delays, and the
// operator values of an administrator who is not in the database.
class LoginFixture : public ::testing::Test {
public:
    struct Staff {
        QString name;
        QVariant password; // plain text; hashed on insert unless plainStored
        bool loginflag = true;
        bool useflag = false;
        bool administrator = false;
        QStringList rights;
        int idleMinutes = 0;
        bool plainStored = false;
    };

protected:
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    kvxtest::MessageRecorder messages;

    // Hashes made here take little work; a login checks them with the work written in each.
    PasswordHashWork hashWork = SetPasswordHashWork({1, 8192});

    void SetUp() override {
        LoginThrottle::SetTimeScale(0);
        LoginThrottle::RecordSuccess();
        LoginWindowUnowned = true;
        SetOperator(QStringLiteral("前任"), QStringLiteral("其他权限"), QStringLiteral("0101002"));
    }
    void TearDown() override {
        kvxtest::waitForWorkers();
        LoginThrottle::SetTimeScale(1);
        SetPasswordHashWork(hashWork);
    }

    static void SetOperator(const QString& name, const QString& role, const QString& rights) {
        CurrentOperatorName = name;
        CurrentRoleText = role;
        CurrentRightCodes = rights;
        CurrentStaffId = 999;
    }

    db::PooledConnection data() { return ConnectionPool->open(DataPoolName); }

    // Adds the staff member with a new key; returns the key.
    qint64 AddStaff(const Staff& s) {
        auto c = data();
        const qint64 id = c->scalar("select coalesce(max(staffid),0)+1 from aa_staff").toLongLong();
        QVariant stored = s.password;
        if (!s.plainStored && !s.password.isNull())
            stored = HashPassword(s.password.toString());
        c->execute("insert into aa_staff(staffid,tablecode,name,loginpwd,loginflag,useflag,gly_flag,idlemin,"
                   "department_name,printpreview,defaultprint) values(?,?,?,?,?,?,?,?,?,?,?)",
                   {id, QString("YG%1").arg(id), s.name, stored, s.loginflag, s.useflag, s.administrator,
                    s.idleMinutes, QStringLiteral("销售部"), true, false});
        for (const QString& code : s.rights)
            c->execute("insert into xt_authoritydetail(staffid,tablecode) values(?,?)", {id, code});
        return id;
    }

    QVariant StoredPassword(qint64 staffId) {
        return data()->scalar("select loginpwd from aa_staff where staffid=?", {staffId});
    }

    // A dialog of the mode, shown (not modally) with its show-time load ended.
    std::unique_ptr<TFrm_Clt_LoginUser> ShowDialog(int mode) {
        auto dialog = std::make_unique<TFrm_Clt_LoginUser>();
        dialog->Mode = mode;
        dialog->show();
        EXPECT_TRUE(kvxtest::waitForWorkers());
        return dialog;
    }

    // Types, clicks "登陆(&O)" and waits for the check to end.
    void LogIn(TFrm_Clt_LoginUser& dialog, const QString& name, const QString& password,
               bool remember = false) {
        dialog.CheckBox1->setChecked(remember);
        kvxtest::LoginDriver::typeAndLogIn(dialog, name, password);
        EXPECT_TRUE(kvxtest::waitForWorkers());
    }

    // Every byte of the files under the folder (the database with its journal files, the error logs).
    QByteArray AllBytesUnder(const QString& path) const {
        QByteArray all;
        QDir dir(path);
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (info.isDir()) {
                all += AllBytesUnder(info.filePath());
                continue;
            }
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }

    // Whether the text stands anywhere in the program folder, as UTF-8 or as UTF-16LE.
    bool FolderHolds(const QString& text) const {
        const QByteArray bytes = AllBytesUnder(folder.path());
        const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
    }
};
