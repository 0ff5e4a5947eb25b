/*
 * Checks paged and complete loads, pages read by their keys, the logging of failed statements and
 * the joining of SqlText conditions. Most tests fill aa_unit through addUnits, set ListPageSize,
 * load into target and compare the counts of the LoadResult with the rows that arrived. The
 * wording of a statement is checked by making it fail on an unknown column and reading it from the
 * error log. ListPageSize is global, so it has to be set before the load, and before any thread
 * starts.
 */
#include "CoreDbFixture.h"

#include <atomic>
#include <thread>

using db::MemTable;

namespace {

class LoadQueryTest : public CoreDbFixture {
protected:
    MemTable target;

    // Keys run from 1 to n, so a unit's key is also its position. They would collide with units
    // already stored, which is why the tests that loop empty the table first. One transaction
    // covers all the inserts, sparing a commit for each row.
    void addUnits(int n) {
        db::Transaction t(*connection);
        for (int i = 1; i <= n; ++i)
            connection->execute("insert into aa_unit(unitid,name) values(?,?)",
                                {i, QString("单位%1").arg(i)});
        t.commit();
    }

    LoadResult loadUnits(QueryMode mode, int page, const SqlCondition& condition = {}) {
        return LoadQuery(target, mode, "aa_unit", "unitid,name", "unitid asc", page, condition);
    }
};

} // namespace

TEST(QuoteSql, DoublesEverySingleQuote) {
    EXPECT_EQ(QuoteSql("O'Brien"), "O''Brien");
    EXPECT_EQ(QuoteSql("''"), "''''");
    EXPECT_EQ(QuoteSql("plain"), "plain");
    EXPECT_EQ(QuoteSql(""), "");
}

TEST_F(LoadQueryTest, PagesCountAsTheListsShowThem) {
    // The page count is the records divided by the page size, rounded up: 61 rows at 30 a page
    // make 3 pages, with 1 row on the last. A page past the end is no failure; page 4 has no rows
    // but still reports 61 records and 3 pages.
    const struct {
        int rows, pageSize, page, expectedRecords, expectedPages, expectedOnPage;
    } cases[] = {
        {61, 30, 1, 61, 3, 30}, {61, 30, 3, 61, 3, 1}, {60, 30, 2, 60, 2, 30},
        {0, 30, 1, 0, 0, 0},    {5, 30, 1, 5, 1, 5},   {61, 30, 4, 61, 3, 0},
    };
    for (const auto& c : cases) {
        connection->exec("delete from aa_unit");
        addUnits(c.rows);
        ListPageSize = c.pageSize;
        const LoadResult r = loadUnits(QueryMode::Paged, c.page);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.records, c.expectedRecords) << c.rows << " rows, page " << c.page;
        EXPECT_EQ(r.pages, c.expectedPages) << c.rows << " rows, page " << c.page;
        EXPECT_EQ(target.rowCount(), c.expectedOnPage) << c.rows << " rows, page " << c.page;
    }
}

TEST_F(LoadQueryTest, PagedLoadsOnTwoThreadsAtOnceEachGetTheirOwnCounts) {
    addUnits(61);
    ListPageSize = 30;
    // The two loads expect different counts, 61 records on 3 pages against 10 on 1, so a count
    // taken from the other thread shows up as wrong. The threads only add up mismatches; the
    // checks run after both are joined.
    struct Load {
        SqlCondition condition;
        int records, pages, onPage;
        std::atomic<int> wrong{0};
    };
    Load loads[] = {{{}, 61, 3, 30}, {SqlCondition("unitid<=?", {10}), 10, 1, 10}};
    std::atomic<int> ready{0};
    const auto run = [&](Load& load) {
        ready.fetch_add(1);
        // Holds each thread until the other has started, so that the two loops overlap.
        while (ready.load() < 2) {
        }
        db::MemTable own;
        for (int i = 0; i < 150; ++i) {
            const LoadResult r =
                LoadQuery(own, QueryMode::Paged, "aa_unit", "unitid,name", "unitid asc", 1, load.condition);
            if (!r.ok || r.records != load.records || r.pages != load.pages || own.rowCount() != load.onPage)
                load.wrong.fetch_add(1);
        }
    };
    std::thread first(run, std::ref(loads[0]));
    std::thread second(run, std::ref(loads[1]));
    first.join();
    second.join();
    EXPECT_EQ(loads[0].wrong.load(), 0);
    EXPECT_EQ(loads[1].wrong.load(), 0);
    EXPECT_TRUE(logLines("A_10000").isEmpty());
}

TEST_F(LoadQueryTest, APageSkipsTheRowsOfTheEarlierPages) {
    addUnits(61);
    ListPageSize = 30;
    // Page 3 starts after 2 * 30 rows, at unit 61, and page 2 after 30 rows, at unit 31.
    loadUnits(QueryMode::Paged, 3);
    ASSERT_EQ(target.rowCount(), 1);
    EXPECT_EQ(target.integer("unitid"), 61);
    loadUnits(QueryMode::Paged, 2);
    EXPECT_EQ(target.value(0, 0).toInt(), 31);
}

// A page read by its keys is the page and the counts the plain paged load gives, on either side of the
// number of keys read at once, beyond the last page and with the values of the table and the condition.
TEST_F(LoadQueryTest, AKeyedPageIsThePlainPage) {
    // The table holds the odd units above 2: 2 * KeyedPageKeys + 2 units give KeyedPageKeys keys.
    constexpr int AllKeys = 2 * KeyedPageKeys + 2;
    // AllKeys units give exactly KeyedPageKeys matching keys, two more units give one key more and
    // 200 more give a hundred more. With 61 units the keys are 3 to 61, 30 of them, so page 1 is
    // exactly full and page 2 lies beyond the end; 60 units give 29.
    const struct {
        int rows, pageSize, page;
    } cases[] = {
        {0, 30, 1},
        {5, 30, 1},
        {61, 30, 1},
        {61, 30, 2},
        {61, 30, 3},
        {60, 30, 2},
        {61, 30, 0},
        {AllKeys, 1000, 5},
        {AllKeys + 2, 1000, 1},
        {AllKeys + 2, 1000, 6},
        {AllKeys + 200, 1000, 7},
    };
    // A closed table gives an empty list, so a failed load can still be compared.
    const auto ids = [this] {
        QList<qint64> out;
        for (int r = 0; target.isActive() && r < target.rowCount(); ++r)
            out << target.value(r, 0).toLongLong();
        return out;
    };
    const SqlFrom from("(select * from aa_unit where unitid>?) a", {2});
    const SqlCondition odd("a.unitid % ? = 1", {2});
    for (const auto& c : cases) {
        connection->exec("delete from aa_unit");
        addUnits(c.rows);
        ListPageSize = c.pageSize;
        const LoadResult plain =
            LoadQuery(target, QueryMode::Paged, from, "unitid,name", "unitid desc", c.page, odd);
        // Copied before the keyed load, which overwrites the same target.
        const QList<qint64> plainIds = ids();
        const LoadResult keyed =
            LoadKeyedPage(target, from, "a.unitid", "unitid,name", "unitid desc", c.page, odd);
        ASSERT_TRUE(plain.ok && keyed.ok) << c.rows << " rows, page " << c.page;
        EXPECT_EQ(keyed.records, plain.records) << c.rows << " rows, page " << c.page;
        EXPECT_EQ(keyed.pages, plain.pages) << c.rows << " rows, page " << c.page;
        EXPECT_EQ(ids(), plainIds) << c.rows << " rows, page " << c.page;
        // The key column used to find the page must not turn up as an extra field.
        EXPECT_EQ(target.fieldCount(), 2);
    }
}

TEST_F(LoadQueryTest, LoadingEveryRowCountsOnePageWhenThereAreRows) {
    addUnits(5);
    LoadResult r = loadUnits(QueryMode::AllRows, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.records, 5);
    EXPECT_EQ(r.pages, 1);
    connection->exec("delete from aa_unit");
    r = loadUnits(QueryMode::AllRows, 1);
    EXPECT_TRUE(r.ok);
    // An empty result is still an open table, which sets it apart from a failed load.
    EXPECT_TRUE(target.isActive());
    EXPECT_EQ(r.records, 0);
    EXPECT_EQ(r.pages, 0);
}

TEST_F(LoadQueryTest, AFailingSelectLeavesTheTargetClosedAndLogsTheStatementWithoutValues) {
    addUnits(2);
    // Loads successfully first, so that the closed target below is the work of the failed load and
    // not its initial state.
    loadUnits(QueryMode::AllRows, 1);
    ASSERT_TRUE(target.isActive());
    ListPageSize = 30;
    const LoadResult r = LoadQuery(target, QueryMode::Paged, "aa_unit", "unitid,nosuch", "unitid", 1,
                                   SqlCondition("name<>?", {"秘密的值"}));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(target.isActive());
    const QStringList lines = logLines("A_10000");
    ASSERT_EQ(lines.size(), 1);
    // The logged statement shows the question mark in place of the bound value, which keeps the
    // data out of the log.
    EXPECT_TRUE(lines.front().endsWith("(select unitid,nosuch from aa_unit where name<>? order by unitid)"))
        << lines.front().toStdString();
    EXPECT_TRUE(lines.front().contains("[0_-1_0]"));
    EXPECT_FALSE(lines.front().contains("秘密的值"));
    EXPECT_EQ(r.records, 2); // the count had run: the result keeps what it found
    EXPECT_EQ(r.pages, 1);
}

TEST_F(LoadQueryTest, TheWherePartIsOneOneForNoConditionAndKeepsALeadingBlank) {
    // The unknown column makes both selects fail, which puts their text into the log. The second
    // has two blanks after "where": the statement's own and the one the condition begins with.
    LoadQuery(target, QueryMode::AllRows, "aa_unit", "nosuch", "unitid", 1, {});
    LoadQuery(target, QueryMode::AllRows, "aa_unit", "nosuch", "unitid", 1, SqlCondition(" unitid>?", {0}));
    const QStringList lines = logLines("A_10000");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("(select nosuch from aa_unit where 1=1 order by unitid)"));
    EXPECT_TRUE(lines[1].endsWith("(select nosuch from aa_unit where  unitid>? order by unitid)"));
}

TEST_F(LoadQueryTest, AZeroPageSizeFailsAfterTheCount) {
    addUnits(3);
    ListPageSize = 0;
    // The count comes before the page size is used, so its 3 records stay in the result. No number
    // of pages can be worked out for size 0, so pages stays 0 and the failure is logged once.
    const LoadResult r = loadUnits(QueryMode::Paged, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(target.isActive());
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(r.pages, 0);
    EXPECT_EQ(logLines("A_10000").size(), 1);
}

TEST_F(LoadQueryTest, ConditionValuesAreDataNeverSql) {
    connection->execute("insert into aa_unit(unitid,name) values(1,?),(2,?),(3,?)",
                        {"O'Brien", "100%", "1000"});
    // The stored names make a wildcard show itself: an unescaped "0%" would find "1000" as well as
    // "100%", and an unescaped "_" would find all three. "o'b" finds "O'Brien" because like
    // ignores the case of ASCII letters.
    const struct {
        SqlCondition condition;
        int rows;
    } cases[] = {
        {SqlCondition("name=?", {"O'Brien"}), 1},    {SqlCondition("name=?", {"x' or '1'='1"}), 0},
        {SqlCondition("unitid=?", {"1 or 1=1"}), 0}, {SqlText::contains("name", "100%"), 1},
        {SqlText::contains("name", "0%"), 1},        {SqlText::contains("name", "o'b"), 1},
        {SqlText::contains("name", "_"), 0},
    };
    for (const auto& c : cases) {
        loadUnits(QueryMode::AllRows, 1, c.condition);
        EXPECT_EQ(target.rowCount(), c.rows) << c.condition.text().toStdString() << " "
                                             << c.condition.values().front().toString().toStdString();
    }
    EXPECT_EQ(count("select count(*) from aa_unit"), 3);
    EXPECT_TRUE(logLines("A_10000").isEmpty());
}

TEST_F(LoadQueryTest, ValuesOfTheTableComeBeforeThoseOfTheCondition) {
    addUnits(10);
    ListPageSize = 2;
    // Question marks are filled in the order they stand in the statement, and the table comes
    // before the condition. So 5 and 9 select units 6, 7 and 8, three records on two pages with 8
    // first; the other way round, above 9 and below 5, nothing would be found.
    const LoadResult r =
        LoadQuery(target, QueryMode::Paged, SqlFrom("(select * from aa_unit where unitid>?) x", {5}),
                  "x.unitid,x.name", "x.unitid desc", 1, SqlCondition("x.unitid<?", {9}));
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(r.pages, 2);
    ASSERT_EQ(target.rowCount(), 2);
    EXPECT_EQ(target.value(0, 0).toInt(), 8);
}

TEST_F(LoadQueryTest, JoinsLoadWithTheirAliasesAndTypes) {
    connection->exec("insert into aa_company(companyid,name,disc) values(7,'甲',0.9)");
    connection->exec(
        "insert into ss_sale(saleid,billcode,billdate,companyid) values(1,'SH1','2025-03-09',7)");
    // A bracketed join serves as the table, and its columns keep their types under an alias:
    // by_disc still reads as a number.
    LoadQuery(target, QueryMode::AllRows, "(ss_sale a left join aa_company b on a.companyid=b.companyid)",
              "a.*,b.name as by_companyname,b.disc as by_disc", "a.saleid", 1, {});
    ASSERT_EQ(target.rowCount(), 1);
    EXPECT_EQ(target.text("by_companyname"), "甲");
    EXPECT_EQ(target.date("billdate"), QDate(2025, 3, 9));
    EXPECT_EQ(target.field(target.fieldIndex("by_disc")).type, db::FieldType::Number);
}

TEST(SqlTextTest, JoinsConditionsKeepingOrInBrackets) {
    const SqlText a("a=?", {1});
    const SqlText b("b=? or c=?", {2, 3});
    // "and" binds tighter than "or", so without the brackets any row with c=3 would pass whatever
    // a is. The values follow in the order of their question marks, and an empty SqlText adds
    // neither text nor brackets.
    const SqlText both = a && b;
    EXPECT_EQ(both.text(), "a=? and (b=? or c=?)");
    EXPECT_EQ(both.values(), QVariantList({1, 2, 3}));
    EXPECT_EQ((a || SqlText("d=?", {4})).text(), "a=? or d=?");
    EXPECT_EQ((SqlText() && a).text(), "a=?");
    EXPECT_EQ((a && SqlText()).values(), QVariantList({1}));
    // The percent sign, the underscore and the backslash each get a backslash in front, and only
    // the outer percent signs remain wildcards.
    EXPECT_EQ(SqlText::contains("name", "5%_\\").values().front().toString(), "%5\\%\\_\\\\%");
}
