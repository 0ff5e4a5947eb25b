#pragma once

#include "core/AppGlobals.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

// A fresh program folder with its pool, and a connection of the business file.
class DbFixture : public ::testing::Test {
protected:
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    db::PooledConnection connection = ConnectionPool->open(DataPoolName);

    // Loads the rows of a select into a table.
    void load(db::MemTable& table, const QString& sql, const QVariantList& values = {}) {
        db::Statement st = connection->prepare(sql);
        st.bindAll(values);
        table.load(st);
    }
};
