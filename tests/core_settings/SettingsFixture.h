#pragma once

#include "core/AppGlobals.h"
#include "db/DbFixture.h"
#include "platform/db/MemTable.h"

// A fresh program folder whose business file the test changes before it loads; the values a test may
// change start as before the first load and are put back afterwards.
class SettingsFixture : public DbFixture {
protected:
    db::MemTable sysSet;
    db::MemTable regUser;
    db::MemTable defaultData;

    SettingsFixture() { resetValues(); }
    ~SettingsFixture() override {
        resetValues();
        ListPageSize = 30;
    }

    void exec(const QString& sql, const QVariantList& values = {}) { connection->execute(sql, values); }

    void setSetting(const QString& key, const QString& value) {
        exec("update xt_accountset set cfgvalues=? where cfgkey=?", {value, key});
    }

    static void resetValues() {
        calcflag = point_qty = point_amt = comma_qty = 0;
        taxrate = 0;
        amtminus = false;
        softname.clear();
        definecalc1.clear();
        CompanyName.clear();
        CompanyAddress.clear();
        CurrentOperatorName.clear();
        for (QString* name :
             {&DefaultBatchNoName, &DefaultDeliveryTypeName, &DefaultCarNoName, &DefaultChargeTypeName,
              &DefaultSupervisorName, &DefaultAccountantName, &DefaultPayeeName}) {
            name->clear();
        }
    }
};
