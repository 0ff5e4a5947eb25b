/*
 * Runs UpgradeDatabase on a temporary program folder and checks what it leaves behind. A test sets
 * the stored version and puts scripts in the update file, calls the upgrade as a program start
 * would, then reads back the version, the tables and the error log. Scripts prove that they ran by
 * adding rows to a trace table in the data file. Later tests cover the derived objects (indexes,
 * triggers, search tables) and the late-added columns, which the upgrade brings up to date as
 * well. Several tests call the upgrade twice, because a second start must resume or do nothing.
 */
#include "shell/UpgradeDatabase.h"
#include "core/AppGlobals.h"
#include "core/DataFileSchema.h"
#include "platform/db/ConnectionManager.h"
#include "support/TempAppFolder.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Shared set-up for all the tests here, including the two parameterised fixtures derived from it.
class UpgradeDatabaseTest : public ::testing::Test {
protected:
    kvxtest::TempAppFolder folder;
    // Built from the folder, so it must stay declared after it; members are destroyed in reverse
    // order, so the pool goes before the folder.
    kvxtest::TestPool pool{folder};

    db::PooledConnection data() { return ConnectionPool->open(DataPoolName); }
    db::PooledConnection scripts() { return ConnectionPool->open(UpdateCfgPoolName); }

    // Changes an existing dbver row only; where the row has been deleted this updates nothing.
    void SetStoredVersion(const QString& version) {
        data()->execute("update xt_accountset set cfgvalues=? where typeflag=1 and cfgkey='dbver'",
                        {version});
    }
    QString StoredVersion() {
        return data()
            ->scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")
            .toString();
    }
    // The argument order differs from the column order: firstPass goes into flag, where true marks
    // the first pass and false the second, and recid orders the scripts within a pass.
    void AddScript(int version, bool firstPass, int recid, const QString& content) {
        scripts()->execute("insert into detaildb(recid,content,flag,versionno) values(?,?,?,?)",
                           {recid, content, firstPass, version});
    }
    // Scripts that note their run in a table of the data file.
    QString Note(const QString& what) { return "insert into upgrade_trace(step) values('" + what + "')"; }
    // Reading by rowid gives the steps in the order they were inserted, which is the order the
    // scripts ran in.
    QStringList Trace() {
        QStringList steps;
        db::Statement st = data()->prepare("select step from upgrade_trace order by rowid");
        while (st.step())
            steps << st.text(0);
        return steps;
    }
    bool TableExists(const QString& table) {
        return data()->scalar("select count(*) from sqlite_master where name=?", {table}).toInt() > 0;
    }
    // Lines of today's log, or an empty list if there is no file. The bytes are read as UTF-16,
    // hence the halved length, and the byte order mark is removed so that the first line begins
    // with its real text.
    QStringList ErrorLog() const {
        QFile f(folder.file("ErrorLog/" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        text.remove(QChar(0xFEFF));
        return text.split("\r\n", Qt::SkipEmptyParts);
    }
    // Code from the last log line: "] [U_10001] [0_17_-1] " gives U_10001. With no log, or no code
    // in that line, the result is an empty string, which equals the "" used in the case tables.
    QString LoggedCode() const {
        const QStringList lines = ErrorLog();
        static const QRegularExpression code(R"(\] \[([A-Z]_\d+)\] \[)");
        return lines.isEmpty() ? QString() : code.match(lines.last()).captured(1);
    }

    // Must exist before any upgrade, since the scripts made by Note insert into it, and it lies
    // outside the upgrade's transaction, so a rollback empties it but does not remove it.
    void SetUp() override { data()->exec("create table upgrade_trace(step text)"); }
};

// Scripts are added out of order on purpose: version comes first, then pass, then recid. So 4a-3
// runs before 4a-9 although it was added later, and 4b-1 runs after both despite its lower recid.
TEST_F(UpgradeDatabaseTest, EachPendingVersionRunsItsFirstThenItsSecondPassInRecidOrder) {
    SetStoredVersion("3");
    AddScript(5, true, 2, Note("5a-2"));
    AddScript(4, false, 1, Note("4b-1"));
    AddScript(4, true, 9, Note("4a-9"));
    AddScript(4, true, 3, Note("4a-3"));
    AddScript(5, false, 1, Note("5b-1"));
    AddScript(3, true, 1, Note("3a-1")); // the stored version is not run again
    AddScript(6, true, 1, Note("6a-1")); // beyond the program's version
    AddScript(5, true, 1, "  ");         // empty: skipped
    UpgradeDatabase();
    EXPECT_EQ(Trace(), QStringList({"4a-3", "4a-9", "4b-1", "5a-2", "5b-1"}));
    EXPECT_EQ(StoredVersion(), "5");
    EXPECT_TRUE(ErrorLog().isEmpty());
    UpgradeDatabase();
    EXPECT_EQ(Trace().size(), 5) << "a finished upgrade runs nothing again";
}

// A step is one version with both its passes. Version 4 succeeds and is kept; version 5 fails in
// its second pass, which must also undo the table its first pass made.
TEST_F(UpgradeDatabaseTest, FailingStepIsRolledBackWholeAndTheNextStartResumesThere) {
    SetStoredVersion("3");
    AddScript(4, true, 1, "create table v4_items(id integer)");
    AddScript(4, false, 2, "insert into v4_items(id) values(4)");
    AddScript(5, true, 16, "create table v5_items(id integer)");
    AddScript(5, false, 17, "insert into no_such_table values(1)");
    UpgradeDatabase();
    EXPECT_EQ(StoredVersion(), "4");
    EXPECT_TRUE(TableExists("v4_items"));
    EXPECT_EQ(data()->scalar("select count(*) from v4_items").toInt(), 1);
    EXPECT_FALSE(TableExists("v5_items")) << "nothing of the failed step stays";
    ASSERT_EQ(ErrorLog().size(), 1);
    // U_10001 is the code for a second-pass failure, and the middle number of the next field is
    // the recid of the failing script, here 17.
    EXPECT_TRUE(ErrorLog()[0].contains("] [U_10001] [0_17_-1] ")) << ErrorLog()[0].toStdString();

    // Mends the script in place. The next start begins after stored version 4 and runs version 5
    // from its first pass, which can create v5_items again only because the rollback removed it.
    scripts()->execute("update detaildb set content=? where recid=17",
                       {"insert into v5_items(id) values(5)"});
    UpgradeDatabase();
    EXPECT_EQ(StoredVersion(), "5");
    EXPECT_EQ(data()->scalar("select count(*) from v4_items").toInt(), 1) << "version 4 is not run twice";
    EXPECT_EQ(data()->scalar("select count(*) from v5_items").toInt(), 1);
    // Still the one line from the first start, so the resumed upgrade logged nothing.
    EXPECT_EQ(ErrorLog().size(), 1);
}

// Counterpart of the second-pass failure: the code is U_10000 here. Script 7 succeeds before
// script 8 fails, and its note must be gone afterwards.
TEST_F(UpgradeDatabaseTest, FailingFirstPassScriptIsLoggedWithItsRecid) {
    SetStoredVersion("4");
    AddScript(5, true, 7, Note("before"));
    AddScript(5, true, 8, "this is no sql");
    UpgradeDatabase();
    EXPECT_EQ(StoredVersion(), "4");
    EXPECT_TRUE(Trace().isEmpty());
    ASSERT_EQ(ErrorLog().size(), 1);
    EXPECT_TRUE(ErrorLog()[0].contains("] [U_10000] [0_8_-1] ")) << ErrorLog()[0].toStdString();
}

// A script with its own commit would take the step out of the upgrade's transaction, so that a
// later failure could no longer be rolled back whole. It counts as a failed first-pass script and
// the version stays at 4.
TEST_F(UpgradeDatabaseTest, ScriptThatEndsTheTransactionIsRefused) {
    SetStoredVersion("4");
    AddScript(5, true, 1, Note("x") + ";commit");
    UpgradeDatabase();
    EXPECT_EQ(StoredVersion(), "4");
    EXPECT_EQ(LoggedCode(), "U_10000");
}

// A stored version from which no script may run, with the log code this leads to.
struct QuietCase {
    const char* name;
    const char* stored; // null: no dbver row
    const char* code;   // expected log code, or ""
};

class UpgradeWithoutWork : public UpgradeDatabaseTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(UpgradeWithoutWork, RunsNoScript) {
    if (GetParam().stored)
        SetStoredVersion(GetParam().stored);
    else
        data()->exec("delete from xt_accountset where cfgkey='dbver'");
    // A version 5 script is there in each case, so an empty trace means that the upgrade declined
    // to run it, not that there was nothing to run.
    AddScript(5, true, 1, Note("ran"));
    UpgradeDatabase();
    EXPECT_TRUE(Trace().isEmpty());
    EXPECT_EQ(LoggedCode(), GetParam().code);
}

// Only a version that cannot be read as a number is logged; a missing row passes silently. The
// case names become part of the test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeWithoutWork,
                         ::testing::Values(QuietCase{"current", "5", ""}, QuietCase{"newer", "6", ""},
                                           QuietCase{"no_version_row", nullptr, ""},
                                           QuietCase{"version_not_a_number", "4a", "U_10002"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeDatabaseTest, MissingUpgradeFileIsLogged) {
    SetStoredVersion("4");
    // The pool is inactive while the file is removed and active again before the upgrade, which
    // needs it to reach the data file.
    pool.manager().setActive(false);
    ASSERT_TRUE(QFile::remove(folder.updateFile()));
    pool.manager().setActive(true);
    UpgradeDatabase();
    EXPECT_EQ(StoredVersion(), "4");
    EXPECT_EQ(LoggedCode(), "U_10002");
}

// Declared ahead because the two types need each other: OutcomeCase takes the fixture in its
// callback, and the fixture is parameterised by OutcomeCase.
class DerivedAfterAnyUpgrade;

struct OutcomeCase {
    const char* name;
    std::function<void(DerivedAfterAnyUpgrade&)> arrange;
    const char* code; // expected log code of the upgrade, or ""
};

// Makes the inherited protected members public, since the arrange callbacks are lambdas outside
// the class.
class DerivedAfterAnyUpgrade : public UpgradeDatabaseTest, public ::testing::WithParamInterface<OutcomeCase> {
public:
    using UpgradeDatabaseTest::AddScript;
    using UpgradeDatabaseTest::data;
    using UpgradeDatabaseTest::folder;
    using UpgradeDatabaseTest::pool;
    using UpgradeDatabaseTest::SetStoredVersion;
};

// The file as an earlier program left it: no search tables, another version of the derived objects.
TEST_P(DerivedAfterAnyUpgrade, SearchTablesAreMadeWhateverBecameOfTheUpgrade) {
    data()->exec("drop trigger if exists ss_sale_text_insert; drop trigger if exists ss_sale_text_delete;"
                 "drop trigger if exists ss_sale_text_update; drop table if exists ss_sale_text;"
                 "pragma user_version=3");
    ASSERT_FALSE(TableExists("ss_sale_text"));
    // Runs after the search objects are dropped, so each outcome starts from the same outdated
    // file.
    GetParam().arrange(*this);
    UpgradeDatabase();
    EXPECT_EQ(LoggedCode(), GetParam().code);
    ASSERT_TRUE(TableExists("ss_sale_text"));
    EXPECT_EQ(data()->scalar("pragma user_version").toInt(), DerivedDataSchema().version());
    // Inserted after the upgrade, so the note can reach the search table only through the triggers
    // just remade. The search text is the last three characters of the remark, not the whole of
    // it.
    data()->exec("insert into ss_sale(saleid,billcode,m_remark) values(1,'A1','黄铜螺丝刀')");
    EXPECT_EQ(
        data()->scalar("select count(*) from ss_sale_text where ss_sale_text match '\"螺丝刀\"'").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DerivedAfterAnyUpgrade,
    ::testing::Values(OutcomeCase{"nothing_pending", [](DerivedAfterAnyUpgrade&) {}, ""},
                      OutcomeCase{"upgraded",
                                  [](DerivedAfterAnyUpgrade& t) {
                                      t.SetStoredVersion("4");
                                      t.AddScript(5, true, 1, "create table v5_items(id integer)");
                                  },
                                  ""},
                      OutcomeCase{"failed_step",
                                  [](DerivedAfterAnyUpgrade& t) {
                                      t.SetStoredVersion("4");
                                      // Put in the second pass, hence U_10001; the derived objects
                                      // must be made even though this step is rolled back.
                                      t.AddScript(5, false, 3, "insert into no_such_table values(1)");
                                  },
                                  "U_10001"},
                      OutcomeCase{"no_version_row",
                                  [](DerivedAfterAnyUpgrade& t) {
                                      t.data()->exec("delete from xt_accountset where cfgkey='dbver'");
                                  },
                                  ""},
                      OutcomeCase{"version_not_a_number",
                                  [](DerivedAfterAnyUpgrade& t) { t.SetStoredVersion("4a"); }, "U_10002"},
                      OutcomeCase{"upgrade_file_missing",
                                  [](DerivedAfterAnyUpgrade& t) {
                                      t.SetStoredVersion("4");
                                      t.pool.manager().setActive(false);
                                      ASSERT_TRUE(QFile::remove(t.folder.updateFile()));
                                      t.pool.manager().setActive(true);
                                  },
                                  "U_10002"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeDatabaseTest, AFileWithoutTheLookupIndexesGetsThemOnceAndTheNumberLookUpsUseThem) {
    data()->exec("drop index if exists ix_aa_company_name"); // a freshly laid out file has none yet
    UpgradeDatabase();
    EXPECT_TRUE(ErrorLog().isEmpty());
    const struct {
        const char* lookup;
        const char* index;
    } lookups[] = {
        {"select companyid from aa_company where name=?", "ix_aa_company_name"},
        {"select unitid from aa_unit where name=?", "ix_aa_unit_name"},
        {"select 1 from aa_batchno where name=?", "ix_aa_batchno_name"},
        {"select count(staffid) from aa_staff where tablecode=?", "ix_aa_staff_tablecode"},
        {"select goodsid,tablecode from aa_goods where tablecode=?", "ix_aa_goods_tablecode"},
    };
    // Asks SQLite for its plan instead of timing the query: column 3 of the plan row is the
    // description, which names the index if one is used.
    for (const auto& l : lookups) {
        db::Statement plan = data()->prepare(QStringLiteral("explain query plan ") + l.lookup);
        plan.bind(1, "x");
        ASSERT_TRUE(plan.step());
        EXPECT_TRUE(plan.text(3).contains(l.index)) << l.lookup << ": " << plan.text(3).toStdString();
    }
    // An underscore matches any character in LIKE, so it is escaped to count only names with real
    // underscores in those places.
    EXPECT_EQ(data()
                  ->scalar("select count(*) from sqlite_master where type='trigger' and name like "
                           "'tr\\_%\\_serial\\_%' escape '\\'")
                  .toInt(),
              12);
    // SQLite raises schema_version whenever the schema changes, so an equal value after the second
    // start shows that nothing was created or dropped.
    const qint64 schema = data()->scalar("pragma schema_version").toLongLong();
    UpgradeDatabase();
    EXPECT_EQ(data()->scalar("pragma schema_version").toLongLong(), schema)
        << "a second start writes nothing";
}

// A file laid out before note rows kept their places and what their amounts were computed from gets the
// columns at its next start, empty, its rows untouched.
TEST_F(UpgradeDatabaseTest, AFileOfAnEarlierLayoutGetsTheColumnsAddedSinceOnce) {
    // Takes the three columns away and adds a row without them, as an older file would hold it.
    data()->exec("alter table ss_saledetail drop column amtplaces; "
                 "alter table ss_saledetail drop column pricedqty; "
                 "alter table ss_saledetail drop column rowno; "
                 "insert into ss_saledetail(saledetailid,saleid,name,qty) values(4,1,'甲',2)");
    // Missing columns do not count as missing tables, so such a file still passes this check.
    ASSERT_EQ(MissingProgramTables(*data()), QString());
    UpgradeDatabase();
    EXPECT_TRUE(ErrorLog().isEmpty());
    // Joining a null with || makes the whole text null, so coalesce shows an empty column as "-".
    // The row reads name, quantity, then three dashes for the added columns.
    EXPECT_EQ(
        data()
            ->scalar("select name||'|'||qty||'|'||coalesce(rowno,'-')||'|'||coalesce(pricedqty,'-')||'|'||"
                     "coalesce(amtplaces,'-') from ss_saledetail")
            .toString(),
        "甲|2.0|-|-|-");
    const qint64 schema = data()->scalar("pragma schema_version").toLongLong();
    UpgradeDatabase();
    EXPECT_EQ(data()->scalar("pragma schema_version").toLongLong(), schema) << "a second start adds nothing";
}

TEST_F(UpgradeDatabaseTest, ChangedDerivedDefinitionsReachAnExistingFileAtItsNextStart) {
    // Lists type, name and SQL text of the derived objects in name order, so two lists are equal
    // only if no object is missing, left over or defined differently. Indexes that SQLite makes
    // itself have no SQL text, hence the coalesce.
    const auto derived = [this] {
        QStringList objects;
        db::Statement st =
            data()->prepare("select type||' '||name||' '||coalesce(sql,'') from sqlite_master where type in "
                            "('index','trigger') "
                            "or name like 'ss\\_%\\_text' escape '\\' or name='xt_billserial' order by name");
        while (st.step())
            objects << st.text(0);
        return objects;
    };
    // The first start brings the file up to date, and its objects serve as the expected state.
    UpgradeDatabase();
    const QStringList current = derived();
    // Makes sure the list covers the trigger that is replaced below; otherwise the later
    // comparison would prove nothing about it.
    ASSERT_TRUE(current.join("\n").contains("ss_sale_text_update"));
    // The file as an earlier program left it: other definitions, one index since retired, another version.
    data()->exec("drop index ix_aa_goods_name; create index ix_aa_goods_name on aa_goods(name,tablecode);"
                 "create index ix_aa_goods_retired on aa_goods(unit_name);"
                 "drop trigger ss_sale_text_update;"
                 "create trigger ss_sale_text_update after update on ss_sale begin select 1; end;"
                 "pragma user_version=7");
    UpgradeDatabase();
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().join("\n").toStdString();
    // Equal lists mean that the altered index and trigger have their definitions back and the
    // retired index is gone.
    EXPECT_EQ(derived(), current);
    EXPECT_EQ(data()->scalar("pragma user_version").toInt(), DerivedDataSchema().version());
    // Its search index follows changed notes again.
    data()->exec("insert into ss_sale(saleid,billcode,m_remark) values(1,'A1','铁'); "
                 "update ss_sale set m_remark='黄铜螺丝刀' where saleid=1");
    EXPECT_EQ(
        data()->scalar("select count(*) from ss_sale_text where ss_sale_text match '\"螺丝刀\"'").toInt(), 1);
}

} // namespace
