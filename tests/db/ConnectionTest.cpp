/*
 * Checks the rules of pooled connections and what a connection offers: bound values, transactions,
 * the catalogue and prepared statements. The fixture opens one connection per test on the main
 * thread. A lease ends when its PooledConnection is reset or destroyed, and until then another
 * open gets a different connection. The thread tests build on this, so the place where a lease
 * ends decides what the next open returns.
 */
#include "DbFixture.h"

#include "platform/db/DbError.h"

#include <semaphore>
#include <thread>
#include <vector>

namespace {
using Connections = DbFixture;
}

TEST_F(Connections, AnotherThreadCannotUseALeasedConnection) {
    bool refused = false;
    std::thread other([&] {
        try {
            connection->scalar("select 1");
        } catch (const db::DbError&) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(connection->scalar("select 1").toInt(), 1);
}

TEST_F(Connections, AReturnedConnectionServesTheNextThread) {
    db::Connection* first = connection.get();
    // Returned before the thread starts; while it is out, the thread would get a different
    // connection.
    connection.reset();
    db::Connection* seen = nullptr;
    int value = 0;
    std::thread other([&] {
        db::PooledConnection c = ConnectionPool->open(DataPoolName);
        seen = c.get();
        value = c->scalar("select 7").toInt();
    });
    other.join();
    EXPECT_EQ(seen, first);
    EXPECT_EQ(value, 7);
}

// Two threads taking turns, as an import's reading and saving do: each gets back the connection it returned,
// whose pages it still holds, though the other thread returned its own later.
TEST_F(Connections, ThreadsTakingTurnsEachGetTheirOwnConnectionBack) {
    db::Connection* mine = connection.get();
    // Both start at 0, so each side waits until the other gives it the turn, and the two never use
    // the pool at the same time.
    std::binary_semaphore workerTurn(0), mainTurn(0);
    std::vector<db::Connection*> workerSaw;
    constexpr int Turns = 3;
    std::thread worker([&] {
        for (int turn = 0; turn < Turns; ++turn) {
            workerTurn.acquire();
            // The lease is a temporary: it is returned at the end of this statement, before the
            // main thread gets its turn. Only the address is kept, for comparing.
            workerSaw.push_back(ConnectionPool->open(DataPoolName).get());
            mainTurn.release();
        }
    });
    // The worker opens its own while the main thread's is out, so the two are distinct.
    workerTurn.release();
    mainTurn.acquire();
    connection.reset();
    // Turn 0 was played above. With it the worker is released three times, once for each pass of
    // its loop.
    for (int turn = 1; turn < Turns; ++turn) {
        workerTurn.release();
        mainTurn.acquire(); // the worker returned its connection last
        // Handing out the connection returned last would give the worker's here, so the pool must
        // go by the thread that asks.
        EXPECT_EQ(ConnectionPool->open(DataPoolName).get(), mine) << "turn " << turn;
    }
    worker.join();
    // Must hold before the three entries are read by index.
    ASSERT_EQ(workerSaw.size(), size_t(Turns));
    EXPECT_NE(workerSaw[0], mine);
    EXPECT_EQ(workerSaw[1], workerSaw[0]);
    EXPECT_EQ(workerSaw[2], workerSaw[0]);
}

TEST_F(Connections, ConcurrentLeasesAreDistinct) {
    db::PooledConnection second = ConnectionPool->open(DataPoolName);
    EXPECT_NE(second.get(), connection.get());
}

TEST_F(Connections, ValuesAreBoundNotSpliced) {
    // Spliced into the statement, this text would end the literal and drop the table. Bound, it is
    // stored and found as it stands, and the count shows the table is still there.
    const QString name = "x'); drop table aa_unit; --";
    connection->execute("insert into aa_unit(unitid,name) values(?,?)", {1, name});
    EXPECT_EQ(connection->scalar("select name from aa_unit where name=?", {name}).toString(), name);
    EXPECT_EQ(connection->scalar("select count(*) from aa_unit").toInt(), 1);
}

TEST_F(Connections, ATransactionNotCommittedIsRolledBack) {
    {
        db::Transaction t(*connection);
        connection->execute("insert into aa_unit(unitid,name) values(1,'个')");
    }
    EXPECT_EQ(connection->scalar("select count(*) from aa_unit").toInt(), 0);
    {
        db::Transaction t(*connection);
        connection->execute("insert into aa_unit(unitid,name) values(1,'个')");
        t.commit();
    }
    EXPECT_EQ(connection->scalar("select count(*) from aa_unit").toInt(), 1);
}

TEST_F(Connections, TheCatalogueKnowsTablesColumnsAndTheirTypes) {
    const db::SchemaCatalog& catalog = connection->catalog();
    const db::TableSchema* sale = catalog.table("SS_SALE");
    // Ends the test on a null table, as the lines below read through the pointer.
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->columns.front().name, "saleid");
    EXPECT_EQ(sale->columns.at(sale->columnIndex("billdate")).type, db::FieldType::Date);
    EXPECT_EQ(sale->columns.at(sale->columnIndex("zfdate")).type, db::FieldType::DateTime);
    EXPECT_EQ(sale->columns.at(sale->columnIndex("totalamt")).type, db::FieldType::Number);
    EXPECT_FALSE(sale->hasColumn("nosuch"));
    EXPECT_EQ(catalog.table("nosuch"), nullptr);
    EXPECT_NE(catalog.table("v_aa_stafflist"), nullptr);
}

TEST_F(Connections, TheCatalogueFollowsSchemaChanges) {
    // Reads the catalogue before the change, so that a copy kept from this call would be out of
    // date and be noticed below.
    EXPECT_EQ(connection->catalog().table("zz_new"), nullptr);
    connection->exec("create table zz_new(zz_newid INTEGER, flag BOOLEAN)");
    const db::TableSchema* t = connection->catalog().table("zz_new");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columns.at(1).type, db::FieldType::Boolean);
}

// Bound texts are read in place: they must outlive the values they came from and follow every new binding.
TEST_F(Connections, BoundTextsOutliveTheirValuesAndFollowRebinding) {
    db::Statement s = connection->prepare("select ?, ?, ?");
    for (int round = 0; round < 3; ++round) {
        {
            // A long text that is gone at the end of this block, before the step reads it, so the
            // statement has to keep the characters itself.
            const QString first = QStringLiteral("第%1行'").arg(round).repeated(40);
            s.bind(1, first);
            s.bind(2, QStringLiteral("旧"));
        }
        // Binds the second parameter again before the step; the new text must win over the one set
        // in the block.
        s.bind(2, QString::number(round));
        s.bind(3, QString());
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.text(0), QStringLiteral("第%1行'").arg(round).repeated(40));
        EXPECT_EQ(s.text(1), QString::number(round));
        EXPECT_EQ(s.type(2), 3); // SQLITE_TEXT: an empty text, not NULL
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // round depends on this.
        s.reset();
    }
    db::Statement moved = std::move(s);
    moved.bind(1, QStringLiteral("移动后"));
    ASSERT_TRUE(moved.step());
    EXPECT_EQ(moved.text(0), "移动后");
    // The last round bound "2" here. It is not bound again after the reset and the move, and must
    // read as null, not as the old text.
    EXPECT_TRUE(moved.isNull(1));
}
