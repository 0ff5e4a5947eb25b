/*
 * Gives the query tests a temporary program folder, a connection to its data and the program's
 * globals at known values. Members are built in declaration order, so the pool exists before the
 * connection is opened from it, and the constructor then fills the globals. Tests store notes with
 * `addNote`, read the result back with `scalar`, and arm `WhenModal` before an action that opens a
 * modal dialog.
 */
#pragma once

// A program folder with its data module, the text indexes the start-up gives a data file, the operator an
// administrator, and every message box answered; notes stored as the save leaves them.

#include "core/AppGlobals.h"
#include "core/DataFileSchema.h"
#include "core/MyAnonymousProcedure.h"
#include "core/PrintDataContract.h"
#include "platform/db/ConnectionManager.h"
#include "shell/Clt_DM2.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace querytest {

class SaleQueryFixture : public ::testing::Test {
protected:
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    TClt_DM1 dm;
    kvxtest::MessageRecorder messages;
    db::PooledConnection connection = ConnectionPool->open(DataPoolName);

    SaleQueryFixture() {
        BuildPrintDataContract();
        Clt_DM1 = &dm;
        EnsureDerivedSchema(*connection);
        CompanyName = QStringLiteral("华南五金");
        CurrentOperatorName = QStringLiteral("管理员");
        // The tests run with the administrator's role and no right codes; a test of refusals
        // replaces both.
        CurrentRoleText = QStringLiteral("管理员权限");
        CurrentRightCodes.clear();
        CurrentStaffId = 1;
        PrintPreviewFlag = false;
        printfixed = false;
        // With 30 notes a page, 31 notes are the fewest that make a second page.
        ListPageSize = 30;
        MainClientWidth = 1200;
        MainClientHeight = 700;
    }
    ~SaleQueryFixture() override {
        // This body runs before the members are destroyed, so waiting here lets running work
        // finish while the data module, the pool and the globals are still in place.
        WaitForWorkers();
        Clt_DM1 = nullptr;
        CurrentRoleText.clear();
        CurrentRightCodes.clear();
        CurrentOperatorName.clear();
        CurrentStaffId = 0;
        printfixed = false;
        MainClientWidth = MainClientHeight = 0;
    }

    void exec(const QString& sql, const QVariantList& values = {}) { connection->execute(sql, values); }
    qint64 scalar(const QString& sql, const QVariantList& values = {}) {
        return connection->scalar(sql, values).toLongLong();
    }

    // A note of the day with one row (the product name and code given), as the save leaves it.
    void addNote(int saleId, const QDate& day, const QString& customer = QStringLiteral("张三五金"),
                 int state = 0, int printqty = 0, const QString& product = QStringLiteral("螺丝")) {
        // The header agrees with its single row: quantity 2 at 2.5 gives 5. The id is padded to
        // six digits in the number, so note 1 is SH000001.
        exec("insert into ss_sale(saleid,billcode,billdate,billsource,billtype,billstate,op_name,companyid,"
             "kh_name,linkman,phone,adr,m_remark,totalqty,totalamt,totalprofit,printqty) "
             "values(?,?,?,0,0,?,'管理员',0,?,'王经理','0755-1234','深圳','',2,5,1,?)",
             {saleId, QStringLiteral("SH%1").arg(saleId, 6, 10, QLatin1Char('0')),
              day.toString(QStringLiteral("yyyy-MM-dd")), state, customer, printqty});
        // The row's id is ten times the note's, which leaves room for a test to add rows: note 1
        // has row 10, and 11 to 19 are free.
        exec("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,unit_name,qty,"
             "price,disc,taxrate,amt) values(?,?,0,?,?,'M1','个',2,2.5,1,0,5)",
             {saleId * 10, saleId, QStringLiteral("CP%1").arg(saleId), product});
    }
    void addNote(int saleId) { addNote(saleId, QDate::currentDate()); }

    qint64 printCount(int saleId) { return scalar("select printqty from ss_sale where saleid=?", {saleId}); }
    qint64 billState(int saleId) { return scalar("select billstate from ss_sale where saleid=?", {saleId}); }
};

// Runs the action on the first enabled modal dialog of the class that comes up.
template <class Dialog> void WhenModal(std::function<void(Dialog*)> action) {
    auto* poll = new QTimer;
    // Shared with the lambda, which goes on running after this function has returned.
    auto deadline = std::make_shared<QDeadlineTimer>(60000);
    QObject::connect(poll, &QTimer::timeout, [poll, action, deadline] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A disabled dialog is treated as not ready yet. After 60 seconds the polling ends either
        // way: a dialog still disabled gets the action, and with no dialog the action is dropped.
        if ((!dialog || !dialog->isEnabled()) && !deadline->hasExpired())
            return;
        // Stopped before the action, because an action that waits runs the event loop, where
        // another tick would start it a second time.
        poll->stop();
        poll->deleteLater();
        if (dialog)
            action(dialog);
    });
    poll->start(20);
}

} // namespace querytest
