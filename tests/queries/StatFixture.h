/*
 * Gives each test a database of its own, filled with a small set of sales notes whose sums can be
 * worked out by hand. The constructor sets the globals that the code under test reads and inserts
 * the rows; tests then load them through queries or windows. Loading goes through workers and the
 * event loop, so settle has to run between starting a load and reading its result. The destructor
 * waits for the workers before it takes the globals away.
 */
#pragma once

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/PrintDataContract.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "shell/Clt_DM2.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

// Four notes of two months with two rows each:
//   1 SH001 2026-11-03 甲公司 state 0 (业务员 张三)   rows CP01 qty 1 amt 10 profit 2, CP02 qty 2 amt 20
//   profit 0 2 SH002 2026-11-20 乙公司 state 1 (audited)       rows as note 1 times 2 3 SH003 2026-12-01
//   甲公司 state 2, voided 2026-12-05 15:30:00 4 SH004 2026-12-05 ACME   state 0 (业务员 李四)
class StatFixture : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the pool needs the folder, and the
    // connection needs the pool, so the connection goes first and the folder last.
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    TClt_DM1 dm;
    kvxtest::MessageRecorder messages;
    db::PooledConnection connection = ConnectionPool->open(DataPoolName);

    StatFixture() {
        BuildPrintDataContract();
        Clt_DM1 = &dm;
        CompanyName = QStringLiteral("华南五金");
        CurrentOperatorName = QStringLiteral("管理员");
        CurrentRoleText = QStringLiteral("管理员权限");
        struct Note {
            int id;
            const char* date;
            const char* customer;
            int state;
            const char* voided;
            const char* salesman;
        };
        const Note notes[] = {{1, "2026-11-03", "甲公司", 0, nullptr, "张三"},
                              {2, "2026-11-20", "乙公司", 1, nullptr, "张三"},
                              {3, "2026-12-01", "甲公司", 2, "2026-12-05 15:30:00", "李四"},
                              {4, "2026-12-05", "ACME", 0, nullptr, "李四"}};
        for (const Note& n : notes) {
            // Each note has a company row of its own, so 甲公司 stands twice, with kh1 and kh3 as
            // addresses.
            connection->execute("insert into aa_company(companyid,tablecode,name,e_mail) values(?,?,?,?)",
                                {n.id, QStringLiteral("KH%1").arg(n.id), n.customer,
                                 QStringLiteral("kh%1@example.com").arg(n.id)});
            connection->execute(
                "insert into ss_sale(saleid,billcode,billdate,kh_name,companyid,billstate,zfdate,"
                "ywy_name,printqty) values(?,?,?,?,?,?,?,?,0)",
                {n.id, QStringLiteral("SH00%1").arg(n.id), n.date, n.customer, n.id, n.state,
                 n.voided ? QVariant(n.voided) : QVariant(), n.salesman});
            // Only note 2 is doubled: its amounts are 20 and 40, so all notes together give 30 +
            // 60 + 30 + 30 = 150.
            const int f = n.id == 2 ? 2 : 1;
            connection->execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,amt,profit,"
                                "d_remark) values(?,?,'CP01','螺丝',?,?,?,'易碎')",
                                {n.id * 10 + 1, n.id, 1 * f, 10 * f, 2 * f});
            connection->execute(
                "insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,amt,profit) "
                "values(?,?,'CP02','螺母',?,?,0)",
                {n.id * 10 + 2, n.id, 2 * f, 20 * f});
        }
    }
    ~StatFixture() override {
        // Workers must end before the pointer is cleared and the members go.
        WaitForWorkers();
        Clt_DM1 = nullptr;
        CurrentRoleText.clear();
    }

    static void settle() {
        // Handling an event can start a worker and a finished worker can queue an event, hence
        // several rounds; the last processEvents delivers what the final wait left queued.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            WaitForWorkers();
        }
        QCoreApplication::processEvents();
    }

    // The notes among the loaded rows.
    static QSet<int> notesOf(const db::MemTable& rows) {
        QSet<int> ids;
        const int f = rows.fieldIndex("saleid");
        // An inactive table gives an empty set.
        for (int r = 0; rows.isActive() && r < rows.rowCount(); ++r)
            ids << rows.value(r, f).toInt();
        return ids;
    }
};
