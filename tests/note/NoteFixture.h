#pragma once

// The save fixture with the seeded settings, the operator an administrator, and statements with values.
// No widget: the note's own tests run on it, computing and checking under `settings`, the seeded ones as a
// note takes them, which a test changes as its case needs.

#include "core/AppGlobals.h"
#include "core/NoteSettings.h"
#include "core/SystemSettings.h"
#include "core_save/SaveFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kvxtest {

class NoteFixture : public SaveFixture {
protected:
    db::Connection connection{folder.dataFile()};
    NoteSettings settings;

    void SetUp() override {
        SaveFixture::SetUp();
        db::MemTable sysSet;
        db::MemTable regUser;
        LoadSystemSettings(sysSet, regUser);
        settings = CurrentNoteSettings();
        CurrentRoleText = QStringLiteral("管理员权限");
        CurrentRightCodes.clear();
        CurrentDepartmentName = QStringLiteral("销售部");
        input_companyname = false;
        autosave_billboxdata = false;
        ListPageSize = 30;
    }
    void TearDown() override {
        CurrentRoleText.clear();
        CurrentRightCodes.clear();
    }

    void exec(const QString& sql, const QVariantList& values = {}) { connection.execute(sql, values); }

    // A stored note of state `state` with one row, as the save engine leaves one.
    void storeNote(int saleId, const QString& code, int state = 0, int printqty = 0) {
        exec("insert into "
             "ss_sale(saleid,billcode,billdate,billsource,billtype,billstate,op_name,companyid,kh_name,"
             "phone,totalqty,totalamt,printqty) "
             "values(?,?,'2025-03-01',0,0,?,'管理员',0,'张三五金','555',2,5,?)",
             {saleId, code, state, printqty});
        exec("insert into "
             "ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,qty,price,disc,taxrate,amt) "
             "values(?,?,0,'CP1','螺丝',2,2.5,1,0,5)",
             {saleId * 10, saleId});
    }
};

} // namespace kvxtest
