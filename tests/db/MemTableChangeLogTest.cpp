/*
 * Tests what MemTable remembers of the changes made since it was last loaded or merged. Every test
 * starts from three units read from the database, changes them through rename() or the table's own
 * calls, and checks the log, mostly through seen(), which cuts each change down to its status, row
 * and name.
 */
#include "DbFixture.h"

using db::MemTable;
using db::RowStatus;

namespace {

class ChangeLog : public DbFixture {
protected:
    MemTable units;

    // The ids are fixed and the query orders by them, so rows 0, 1 and 2 are 个, 箱 and 米 when a
    // test begins.
    void SetUp() override {
        connection->exec(
            "insert into aa_unit(unitid,name,namecode) values(1,'个','G'),(2,'箱','X'),(3,'米','M')");
        load(units, "select unitid,name,namecode from aa_unit order by unitid");
    }

    // The cursor stays on the renamed row after the post, so a remove() straight after it deletes
    // that row. A failed ASSERT leaves only this helper, not the test that called it.
    void rename(int row, const QString& name) {
        ASSERT_TRUE(units.moveTo(row));
        ASSERT_TRUE(units.edit());
        units.setValue("name", name);
        ASSERT_TRUE(units.post());
    }
};

struct Seen {
    RowStatus status;
    int row;
    QVariant current;
    QVariant original;
};

std::vector<Seen> seen(const MemTable& t) {
    std::vector<Seen> out;
    for (const db::RowChange& c : t.changes())
        out.push_back({c.status, c.row, c.current.value("name"), c.original.value("name")});
    return out;
}

} // namespace

TEST_F(ChangeLog, LoadedRowsStartUnchanged) {
    EXPECT_EQ(units.rowCount(), 3);
    EXPECT_FALSE(units.hasChanges());
    for (int r = 0; r < units.rowCount(); ++r)
        EXPECT_EQ(units.rowStatus(r), RowStatus::Unchanged);
}

TEST_F(ChangeLog, KeepsInsertedModifiedAndDeletedRowsInTheOrderTheyChanged) {
    rename(1, "大箱");
    ASSERT_TRUE(units.append());
    units.setValue("unitid", 4);
    units.setValue("name", "吨");
    ASSERT_TRUE(units.post());
    ASSERT_TRUE(units.moveTo(0));
    units.remove();

    const std::vector<Seen> s = seen(units);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].status, RowStatus::Modified);
    // Renamed as row 1, but removing row 0 moved it up: the log gives the position at the time of
    // reading. The appended row went from 3 to 2 likewise.
    EXPECT_EQ(s[0].row, 0);
    EXPECT_EQ(s[0].current, "大箱");
    EXPECT_EQ(s[0].original, "箱");
    EXPECT_EQ(s[1].status, RowStatus::Inserted);
    EXPECT_EQ(s[1].row, 2);
    EXPECT_EQ(s[1].current, "吨");
    EXPECT_EQ(s[2].status, RowStatus::Deleted);
    // A deleted row has no position, so its original values, the key 1 among them, are what still
    // identifies it.
    EXPECT_EQ(s[2].row, -1);
    EXPECT_EQ(s[2].original, "个");
    EXPECT_EQ(units.changes().back().original.value("unitid").toInt(), 1);
}

TEST_F(ChangeLog, ReadingTheLogDoesNotClearIt) {
    rename(0, "只");
    EXPECT_EQ(units.changes().size(), 1);
    EXPECT_EQ(units.changes().size(), 1);
    EXPECT_TRUE(units.hasChanges());
}

TEST_F(ChangeLog, APostThatChangesNothingLogsNothing) {
    // Row 2 is 米 already, so a whole edit and post runs without a difference to log.
    rename(2, "米");
    EXPECT_FALSE(units.hasChanges());
}

TEST_F(ChangeLog, AModifiedRowKeepsItsFirstOriginal) {
    rename(0, "只");
    rename(0, "件");
    const std::vector<Seen> s = seen(units);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].current, "件");
    EXPECT_EQ(s[0].original, "个");
}

TEST_F(ChangeLog, ADeletedModifiedRowShowsItsOriginalValues) {
    rename(0, "只");
    units.remove();
    const std::vector<Seen> s = seen(units);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].status, RowStatus::Deleted);
    EXPECT_EQ(s[0].original, "个");
}

TEST_F(ChangeLog, AnInsertedRowThatIsDeletedLeavesNoTrace) {
    ASSERT_TRUE(units.append());
    units.setValue("name", "吨");
    ASSERT_TRUE(units.post());
    units.remove();
    EXPECT_FALSE(units.hasChanges());
    EXPECT_EQ(units.rowCount(), 3);
}

TEST_F(ChangeLog, EditingAnInsertedRowKeepsItInserted) {
    ASSERT_TRUE(units.append());
    units.setValue("name", "吨");
    ASSERT_TRUE(units.post());
    rename(3, "千克");
    const std::vector<Seen> s = seen(units);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].status, RowStatus::Inserted);
    EXPECT_EQ(s[0].current, "千克");
}

TEST_F(ChangeLog, MergingTakesTheCurrentValuesAsOriginals) {
    rename(0, "只");
    units.remove();
    units.mergeChangeLog();
    EXPECT_FALSE(units.hasChanges());
    EXPECT_EQ(units.rowCount(), 2);
    // With 个 removed, row 0 is 箱, and the merge made that name its new original.
    rename(0, "箱子");
    ASSERT_EQ(seen(units).size(), 1u);
    EXPECT_EQ(seen(units)[0].original, "箱");
}

TEST_F(ChangeLog, ReloadingStartsAFreshLog) {
    rename(0, "只");
    // The rename never reached the database, so the reload brings 个 back.
    load(units, "select unitid,name from aa_unit");
    EXPECT_FALSE(units.hasChanges());
    EXPECT_EQ(units.text("name"), "个");
}

TEST_F(ChangeLog, LoadingRunsNoBeforePost) {
    int calls = 0;
    // The hook outlives the reload: it stays uncalled while the rows load and counts the first
    // post after them.
    units.setBeforePost([&](MemTable&) {
        ++calls;
        return true;
    });
    load(units, "select unitid,name from aa_unit");
    EXPECT_EQ(calls, 0);
    rename(0, "只");
    EXPECT_EQ(calls, 1);
}
