#pragma once

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/Connection.h"
#include "shell/ProgramHooks.h"
#include "support/InsertRow.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kvxtest {

// A program folder with customers, categories and notes; the operator an administrator.
class MasterDataTest : public ::testing::Test {
protected:
    TempAppFolder folder;
    TestPool pool{folder};
    MessageRecorder messages;

    void SetUp() override {
        CurrentRoleText = QStringLiteral("管理员权限");
        CurrentRightCodes.clear();
        CurrentOperatorName = QStringLiteral("管理员");
        CurrentStaffId = 1;
        ListPageSize = 30;
        lower2upper = false;
        point_ratio = 2;
    }
    void TearDown() override {
        WaitForWorkers();
        CurrentRoleText.clear();
        CurrentRightCodes.clear();
        lower2upper = false;
        AppHooks = {};
    }

    // Runs every worker and its UI steps to the end.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            settleOnce();
    }
    static void settleOnce() {
        WaitForWorkers();
        QApplication::processEvents();
    }

    // A click as the operator's: into the box's text (a number box's line edit).
    static void clickInto(QWidget* box) {
        QWidget* target = box->findChild<QLineEdit*>();
        QTest::mouseClick(target ? target : box, Qt::LeftButton);
    }

    db::Connection data() { return db::Connection(folder.dataFile()); }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) {
        return data().scalar(sql, values);
    }
    qint64 count(const QString& where, const QVariantList& values = {}) {
        return scalar(QStringLiteral("select count(*) from aa_company where ") + where, values).toLongLong();
    }

    // A customer with its key; the other columns as given.
    void addCustomer(qint64 id, const QString& code, const QString& name, const QVariantMap& more = {}) {
        insertRow(data(), QStringLiteral("aa_company"),
                  {{"companyid", id},
                   {"tablecode", code},
                   {"name", name},
                   {"useflag", 0},
                   {"disc", 1},
                   {"useprice", 0}},
                  more);
        data().execute("insert into xt_tablekey(tablename,maxkey) values('aa_company',?) "
                       "on conflict(tablename) do update set maxkey=max(maxkey,excluded.maxkey)",
                       {id});
    }
    void addCategory(qint64 id, qint64 parent, const QString& name, const QString& levelcode) {
        data().execute("insert into aa_companytype(companytypeid,parentid,name,tablecode,levelcode) "
                       "values(?,?,?,?,?)",
                       {id, parent, name, levelcode, levelcode});
    }
    void addNote(qint64 id, qint64 companyId) {
        data().execute("insert into ss_sale(saleid,billcode,companyid) values(?,?,?)",
                       {id, QStringLiteral("SH%1").arg(id), companyId});
    }
};

// Runs the action on the first modal dialog of the class that comes up and is enabled (the caller then
// opens it).
template <class Dialog> void WhenModal(std::function<void(Dialog*)> action) {
    auto* poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(60000); // long enough for a loaded machine
    QObject::connect(poll, &QTimer::timeout, [poll, action, deadline] {
        // A dialog that its own wait step disabled takes no clicks yet.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if ((!dialog || !dialog->isEnabled()) && !deadline->hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (dialog)
            action(dialog);
    });
    poll->start(20);
}

} // namespace kvxtest
