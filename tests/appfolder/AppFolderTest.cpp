/*
 * Checks how an application folder is laid out from the SQL scripts and samples of the source
 * tree, and how a single database is built from a script folder. Both appfolder functions return
 * an empty string on success and a reason on failure. The tests work in temporary folders and read
 * the results back through SQLite connections of their own. Several run the layout twice on one
 * folder, since a second run must fill gaps without touching what is there. The later ones cover
 * failing scripts, leftover journals, parallel runs and a folder that cannot be created.
 */
#include "appfolder/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

// The macro must expand to a string literal, because QStringLiteral accepts nothing else.
const QString Source = QStringLiteral(KVX_SOURCE_DIR);

// Flattens the result into one list, row by row and column by column, with NULL as an empty
// string. A failed open gives an empty list, and opening read-only keeps a missing file from being
// created by the check itself.
QStringList query(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    QStringList out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, sql,
            [](void* p, int n, char** values, char**) {
                auto* list = static_cast<QStringList*>(p);
                for (int i = 0; i < n; ++i)
                    *list << QString::fromUtf8(values[i] ? values[i] : "");
                // Any other value would make sqlite3_exec stop after this row.
                return 0;
            },
            &out, nullptr);
    }
    // SQLite can hand out a handle even when opening fails, so it is closed in either case;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

TEST(AppFolderTest, LaysOutTheThreeDatabaseFilesWithTheirTables) {
    QTemporaryDir dir;
    QStringList report;
    ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path(), &report), QString());
    EXPECT_EQ(report.size(), 3);
    const QString data = dir.filePath("TP_datacfg9.1.mdb");
    EXPECT_EQ(query(data, "select count(*) from pragma_table_info('ss_sale')"), QStringList{"53"});
    // The 76 columns of a note row, the row's place on its note and what its amount was computed from.
    EXPECT_EQ(query(data, "select count(*) from pragma_table_info('ss_saledetail')"), QStringList{"79"});
    EXPECT_EQ(query(data, "select name from aa_staff where gly_flag=1 and loginflag=1 and useflag=0"),
              QStringList{QStringLiteral("管理员")});
    EXPECT_EQ(query(data, "select cfgvalues from xt_accountset where cfgkey='dbver'"), QStringList{"5"});
    EXPECT_EQ(query(data, "select count(*) from xt_billconfig where billconfigid between 1 and 5"),
              QStringList{"5"});
    EXPECT_EQ(query(data, "select count(*) from xt_userloginpwd"), QStringList{"1"});
    EXPECT_EQ(
        query(dir.filePath("TP_gridcfg9.1.mdb"), "select count(*) from pragma_table_info('xt_gridcfg')"),
        QStringList{"25"});
    EXPECT_EQ(
        query(dir.filePath("TP_updatecfg9.1.mdb"), "select count(*) from pragma_table_info('detaildb')"),
        QStringList{"4"});
    QFile notes(dir.filePath("TP_updatelog9.1.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    // The text must begin with the three bytes of the UTF-8 byte order mark, directly followed by
    // the title.
    EXPECT_TRUE(
        notes.readAll().startsWith("\xEF\xBB\xBF" + QStringLiteral("Tolvane送货单打印软件").toUtf8()));
}

TEST(AppFolderTest, TextColumnsCompareWithoutCase) {
    QTemporaryDir dir;
    ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path()), QString());
    // The query names no collation, so the match on upper-case SS_SALE has to come from how the
    // column itself is declared.
    EXPECT_EQ(query(dir.filePath("TP_datacfg9.1.mdb"),
                    "select count(*) from xt_billconfig where tablename='SS_SALE'"),
              QStringList{"2"});
}

TEST(AppFolderTest, ExistingDatabaseWithDataIsNeverOverwritten) {
    QTemporaryDir dir;
    ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path()), QString());
    const QString data = dir.filePath("TP_datacfg9.1.mdb");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(data.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "insert into aa_unit(unitid,name,namecode) values(7,'箱','X')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before the second layout, so this connection holds no lock on the file while it is
    // examined.
    sqlite3_close(db);

    QStringList report;
    ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path(), &report), QString());
    // The first report entry must say the file was kept; the row with unitid 7 then proves that
    // its content survived.
    EXPECT_TRUE(report.first().startsWith("kept "));
    EXPECT_EQ(query(data, "select name from aa_unit where unitid=7"), QStringList{QStringLiteral("箱")});
}

TEST(AppFolderTest, EachSeededPrintStyleGetsItsKindsSampleAndNoFileThereIsReplaced) {
    QTemporaryDir dir;
    ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path()), QString());
    const QString data = dir.filePath("TP_datacfg9.1.mdb");
    EXPECT_EQ(query(data, "select PrintFile from pr_printcfg where defaultstyle=1 order by flag"),
              QStringList({"ss_sale1.fr3", "ss_account1.fr3", "ss_barcode1.fr3"}));
    EXPECT_EQ(QDir(dir.filePath("Print_bak")).entryList(QDir::Files, QDir::Name),
              QStringList({"Sample_Account.fr3", "Sample_Barcode.fr3", "Sample_Sale.fr3"}));
    EXPECT_EQ(QDir(dir.filePath("Print")).entryList(QDir::Files, QDir::Name),
              QStringList({"ss_account1.fr3", "ss_barcode1.fr3", "ss_sale1.fr3"}));
    // An unreadable file gives an empty array, so two missing files would compare equal. The
    // folder listings checked above rule that out for the comparison below.
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes(dir.filePath("Print/ss_sale1.fr3")), bytes(dir.filePath("Print_bak/Sample_Sale.fr3")));

    QFile own(dir.filePath("Print/ss_sale1.fr3"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("edited by the shop");
    // Closing flushes the text to disk before the second layout looks at the file.
    own.close();
    // One file is edited and another removed, so a single second run shows both rules: the edit
    // stays and the gap is filled.
    QFile::remove(dir.filePath("Print/ss_barcode1.fr3"));
    ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path()), QString());
    EXPECT_EQ(bytes(dir.filePath("Print/ss_sale1.fr3")), QByteArray("edited by the shop"));
    EXPECT_TRUE(QFile::exists(dir.filePath("Print/ss_barcode1.fr3")));
}

TEST(AppFolderTest, BrokenScriptLeavesNoFileBehind) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("sql"));
    QFile f(dir.filePath("sql/00_bad.sql"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first statement is valid and the second is not, so the failure comes after work on the
    // database has begun.
    f.write("create table t(a integer); this is not sql;");
    f.close();
    const QString target = dir.filePath("out.mdb");
    EXPECT_FALSE(appfolder::createDatabase(dir.filePath("sql"), target).isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + ".partial"));
}

// A crash leaves the journal files of the data file beside it; the file is then removed and made anew.
TEST(AppFolderTest, ANewFileIsNotSpoiledByTheJournalsOfARemovedOne) {
    // One way a crash can leave journals behind. The suffixes in journals are appended to the full
    // path of the data file.
    struct Case {
        const char* name;
        const char* journalMode;
        bool rollBack; // the crash came inside a transaction, so the journal holds pages to put back
        QStringList journals;
    };
    const Case cases[] = {{"write-ahead log", "pragma journal_mode=wal", false, {"-wal", "-shm"}},
                          {"rollback journal", "pragma journal_mode=delete", true, {"-journal"}}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path()), QString());
        const QString data = dir.filePath("TP_datacfg9.1.mdb");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(data.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_TRUE(run(db, c.journalMode));
        // With room for so few pages, SQLite must write changed pages to disk before the
        // transaction ends. The rollback journal then holds original pages that a later open could
        // put back.
        ASSERT_TRUE(run(db, "pragma cache_size=1"));
        // Makes 2901 rows, old100 to old3000, enough to spread over many pages and easy to
        // recognise if they return.
        ASSERT_TRUE(run(db, "with recursive n(i) as (select 100 union all select i+1 from n where i<3000) "
                            "insert into aa_unit(unitid,name,namecode) select i,'old'||i,'' from n"));
        if (c.rollBack)
            ASSERT_TRUE(run(db, "begin; update aa_unit set name='new'||unitid"));
        // Copied while the connection is open, because closing it removes the journals: the log is
        // merged into the data file, and an open transaction is rolled back.
        for (const QString& j : c.journals)
            ASSERT_TRUE(QFile::copy(data + j, data + j + ".saved")) << c.name << j.toStdString();
        sqlite3_close(db);
        ASSERT_TRUE(QFile::remove(data));
        // QFile::rename does not replace an existing file, so a journal still there is removed
        // before the saved copy takes its name.
        for (const QString& j : c.journals) {
            QFile::remove(data + j);
            ASSERT_TRUE(QFile::rename(data + j + ".saved", data + j));
        }

        ASSERT_EQ(appfolder::layoutAppFolder(Source, dir.path()), QString()) << c.name;
        // Pages replayed from an old journal would damage the new file or bring back old rows;
        // these checks look for both and for the seeded administrator.
        EXPECT_EQ(query(data, "pragma integrity_check"), QStringList{"ok"}) << c.name;
        EXPECT_EQ(query(data, "select count(*) from aa_unit where name like 'old%'"), QStringList{"0"})
            << c.name;
        EXPECT_EQ(query(data, "select name from aa_staff where gly_flag=1"),
                  QStringList{QStringLiteral("管理员")})
            << c.name;
    }
}

TEST(AppFolderTest, RunsAtOnceEachGiveAWholeFile) {
    const QString sql = Source + "/data/schema/datacfg";
    QTemporaryDir reference;
    ASSERT_EQ(appfolder::createDatabase(sql, reference.filePath("ref.mdb")), QString());
    // The table count of a database built without competition is the measure for the files made in
    // parallel.
    const QStringList tables =
        query(reference.filePath("ref.mdb"), "select count(*) from sqlite_master where type='table'");
    constexpr int Runs = 4;
    // Thread timing differs from run to run, so the race is tried three times, each in a fresh
    // folder.
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        const QString target = dir.filePath("TP_datacfg9.1.mdb");
        QString errors[Runs];
        bool kept[Runs] = {};
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slots of errors and kept, so no lock is needed.
        for (int i = 0; i < Runs; ++i)
            threads.emplace_back([&, i] { errors[i] = appfolder::createDatabase(sql, target, &kept[i]); });
        for (std::thread& t : threads)
            t.join();
        int made = 0;
        for (int i = 0; i < Runs; ++i) {
            EXPECT_EQ(errors[i], QString());
            // Counts the runs that made the file themselves. With four runs, one must report kept
            // as false and three as true.
            made += kept[i] ? 0 : 1;
        }
        EXPECT_EQ(made, 1);
        EXPECT_EQ(query(target, "select count(*) from sqlite_master where type='table'"), tables);
        // Hidden files are listed too, so a partial file or journal left by a losing run would
        // show up here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TP_datacfg9.1.mdb"});
    }
}

TEST(AppFolderTest, UnwritableProgramFolderGivesAReason) {
    QTemporaryDir dir;
    // A plain file stands where a parent folder is needed, so file/app cannot be created whatever
    // rights the user has.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString error = appfolder::layoutAppFolder(Source, dir.filePath("file/app"));
    EXPECT_TRUE(error.contains("cannot create")) << error.toStdString();
}

} // namespace
