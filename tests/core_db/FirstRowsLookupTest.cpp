/*
 * Checks that one FirstRowsLookup can be loaded again and again with new values, and when the read
 * it holds open ends. The fixture stores four prices, priceLookup builds the lookup and price
 * takes a single value out of the shared table found. The open read is made visible by
 * checkpointHeldBack, after a write on the fixture's own connection has put frames into SQLite's
 * write-ahead log.
 */
#include "CoreDbFixture.h"
#include "core/LoadFirstRows.h"

namespace {

class FirstRowsLookupTest : public CoreDbFixture {
protected:
    db::MemTable found;

    void SetUp() override {
        connection->exec("insert into aa_goodsprice(goodspriceid,goodsid,companyid,price) values"
                         "(1,1,1,10),(2,2,1,20),(3,2,1,25),(4,3,2,30)");
    }
    // The values of a load fill the question marks in order, goods first. The order by key picks
    // the row: goods 2 has 20 under key 2 and 25 under key 3, so 20 is found.
    FirstRowsLookup priceLookup() {
        return {SqlText("aa_goodsprice"), "price", "goodspriceid asc", 1, "goodsid=? and companyid=?"};
    }
    // Null stands for a failed load as well as for no row; found.isActive() tells the two apart.
    QVariant price(FirstRowsLookup& lookup, const QVariantList& values) {
        return lookup.load(found, values) && !found.isEmpty() ? found.value(0, 0) : QVariant();
    }
    // Whether a checkpoint leaves frames of the log behind, as it does while a read of another connection
    // started before them is open.
    bool checkpointHeldBack() {
        db::MemTable result;
        load(result, "pragma wal_checkpoint(passive)");
        return result.value(0, 1).toInt() != result.value(0, 2).toInt();
    }
};

TEST_F(FirstRowsLookupTest, EachLoadFindsTheRowsOfItsOwnValues) {
    FirstRowsLookup lookup = priceLookup();
    EXPECT_EQ(price(lookup, {1, 1}), QVariant(10.0));
    EXPECT_EQ(price(lookup, {2, 1}), QVariant(20.0)); // the lowest key of two
    EXPECT_TRUE(price(lookup, {3, 1}).isNull());
    EXPECT_TRUE(found.isActive());
    EXPECT_EQ(price(lookup, {3, 2}), QVariant(30.0));
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(FirstRowsLookupTest, ARunOfLoadsLetsWritersOnAndEndsItsReadWithTheLookup) {
    {
        // The inner scope matters: destroying the lookup is what ends its read.
        FirstRowsLookup lookup = priceLookup();
        EXPECT_EQ(price(lookup, {1, 1}), QVariant(10.0));
        EXPECT_EQ(price(lookup, {2, 1}), QVariant(20.0));
        EXPECT_EQ(connection->execute("update aa_goodsprice set price=11 where goodspriceid=1"), 1);
        EXPECT_TRUE(checkpointHeldBack());
    }
    EXPECT_FALSE(checkpointHeldBack());
    FirstRowsLookup again = priceLookup();
    EXPECT_EQ(price(again, {1, 1}), QVariant(11.0));
}

TEST_F(FirstRowsLookupTest, AFailedLoadIsLoggedAndTheNextOneRunsAgain) {
    FirstRowsLookup lookup = priceLookup();
    EXPECT_EQ(price(lookup, {1, 1}), QVariant(10.0));
    EXPECT_EQ(price(lookup, {3, 2}), QVariant(30.0));
    EXPECT_FALSE(lookup.load(found, {1})); // a value short
    EXPECT_FALSE(found.isActive());
    ASSERT_EQ(logLines("A_10000").size(), 1);
    EXPECT_TRUE(logLines("A_10000")[0].contains("goodsid=? and companyid=?"));
    EXPECT_EQ(connection->execute("update aa_goodsprice set price=21 where goodspriceid=2"), 1);
    EXPECT_FALSE(checkpointHeldBack()); // the failed run gave its read back
    EXPECT_EQ(price(lookup, {2, 1}), QVariant(21.0));
    EXPECT_EQ(price(lookup, {3, 2}), QVariant(30.0));
    // Still one line, so the two loads after the failure ran without logging anything.
    EXPECT_EQ(logLines("A_10000").size(), 1);
}

} // namespace
