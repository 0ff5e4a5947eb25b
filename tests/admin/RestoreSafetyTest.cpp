#include "admin/BackupFixture.h"
#include "admin/BackupWriter.h"
#include "admin/RestoreApply.h"
#include "admin/RestoreVerify.h"
#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/DataFileSchema.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/DatabaseCopy.h"
#include "support/KilledChild.h"

#include <QDir>
#include <QFile>

namespace {

const QDateTime SafetyBackupTime(QDate(2023, 8, 29), QTime(18, 30, 5));

class RestoreSafety : public BackupFixture {
protected:
    QString staging() const { return file("T_Zip"); }
    QStringList noteRows(const QString& data) const {
        return tableRows(data, "ss_sale") + tableRows(data, "ss_saledetail");
    }
    QStringList noteRows() const { return noteRows(folder.dataFile()); }
    // A bare data copy of the live file, changed by the statements.
    QString dataCopy(const QString& name, const QString& change = {}) const {
        const QString path = file("in/" + name);
        QDir().mkpath(file("in"));
        db::copyDatabase(folder.dataFile(), path);
        if (!change.isEmpty())
            db::Connection(path).exec(change);
        return path;
    }
    // The derived objects of a file as "type name sql", in name order.
    static QStringList derivedObjects(const QString& data) {
        db::Connection c(data);
        QStringList objects;
        db::Statement st =
            c.prepare("select type,name,sql from sqlite_master where (type in ('index','trigger') "
                      "and sql is not null) or name like 'ss\\_%\\_text%' escape '\\' or "
                      "name='xt_billserial' order by name");
        while (st.step())
            objects << st.text(0) + " " + st.text(1) + " " + st.text(2);
        return objects;
    }
    static QString search(const QString& data, const QString& text) {
        db::Connection c(data);
        return c
            .scalar("select group_concat(billcode,',') from (select billcode from ss_sale where saleid in "
                    "(select rowid from ss_sale_text where ss_sale_text match ?) order by 1)",
                    {"\"" + text + "\""})
            .toString();
    }
    // An edit of the definition of ss_sale, as a tool that writes the file's schema makes it.
    static QString editedSale(const QString& from, const QString& to) {
        return QStringLiteral(
                   "pragma writable_schema=on; update sqlite_master set sql=replace(sql,'%1','%2') "
                   "where name='ss_sale'; pragma writable_schema=off")
            .arg(from, to);
    }
    void addNote(const QString& data, int id, const QString& remark) const {
        db::Connection(data).execute("insert into ss_sale(saleid,billcode,billdate,m_remark) values(?,?,?,?)",
                                     {id, "R" + QString::number(id), "2023-08-29", remark});
    }
};

TEST_F(RestoreSafety, DataCopiesTheProgramCannotUseAreRefusedBeforeAnythingIsReplaced) {
    addNotes(2);
    const struct {
        const char* name;
        QString change;
        QString reason;
    } cases[] = {
        {"a table without its columns",
         "create table t as select saleid,billcode from ss_sale; drop table ss_sale; "
         "alter table t rename to ss_sale",
         QStringLiteral("数据表ss_sale缺少列billdate")},
        {"a column missing from a small table", "alter table aa_unit drop column namecode",
         QStringLiteral("数据表aa_unit缺少列namecode")},
        {"a view in place of a table",
         "drop table aa_unit; create view aa_unit as select 1 as unitid,'' as name,'' as namecode,"
         "0 as defaultflag,0 as useflag",
         QStringLiteral("缺少数据表aa_unit")},
        {"a table missing", "drop table xt_baklog", QStringLiteral("缺少数据表xt_baklog")},
        {"no administrator", "update aa_staff set gly_flag=0", QStringLiteral("没有可以登录的管理员")},
        {"the administrator may not log in", "update aa_staff set loginflag=0 where gly_flag=1",
         QStringLiteral("没有可以登录的管理员")},
        {"the administrator has left", "update aa_staff set useflag=1 where gly_flag=1",
         QStringLiteral("没有可以登录的管理员")},
        {"a note's state computed, not stored",
         "alter table ss_sale drop column billstate; "
         "alter table ss_sale add column billstate INTEGER GENERATED ALWAYS AS (2) VIRTUAL",
         QStringLiteral("数据表ss_sale缺少列billstate")},
        {"a column computed beside the program's",
         "alter table ss_sale add column voided INTEGER GENERATED ALWAYS AS (billstate=2) VIRTUAL",
         QStringLiteral(
             "数据表ss_sale有本软件没有的列：voided integer generated always as ( billstate = 2 ) virtual")},
        {"a virtual table in place of a table",
         "drop table aa_unit; create virtual table aa_unit using "
         "fts5(unitid,name,namecode,defaultflag,useflag)",
         QStringLiteral("数据表aa_unit不是本软件定义的普通数据表")},
        {"every new note voided", editedSale("billstate INTEGER DEFAULT 0", "billstate INTEGER DEFAULT 2"),
         QStringLiteral("数据表ss_sale的列定义与本软件的不同：billstate integer default 2（本软件：billstate "
                        "integer default 0）")},
        {"no note after the fortieth",
         editedSale("saleid INTEGER PRIMARY KEY,", "saleid INTEGER PRIMARY KEY CHECK (saleid <= 40),"),
         QStringLiteral(
             "数据表ss_sale的列定义与本软件的不同：saleid integer primary key check ( saleid < = 40 )")},
        {"numbers compared by their letter case",
         editedSale("billcode TEXT COLLATE NOCASE", "billcode TEXT COLLATE BINARY"),
         QStringLiteral("列定义与本软件的不同：billcode text collate binary")},
        {"amounts kept as text", editedSale("totalamt REAL", "totalamt TEXT"),
         QStringLiteral("列定义与本软件的不同：totalamt text")},
        {"a remark that must be given",
         "update ss_sale set m_remark='备注'; " +
             editedSale("m_remark TEXT COLLATE NOCASE", "m_remark TEXT COLLATE NOCASE NOT NULL"),
         QStringLiteral("列定义与本软件的不同：m_remark text collate nocase not null")},
        {"a column the program does not know",
         "alter table ss_saledetail add column checked INTEGER NOT NULL DEFAULT 1",
         QStringLiteral("数据表ss_saledetail有本软件没有的列：checked integer not null default 1")},
        {"a constraint over the table",
         editedSale("zfdate DATETIME", "zfdate DATETIME, CHECK (billstate <> 2)"),
         QStringLiteral("数据表ss_sale有本软件没有的约束：check ( billstate < > 2 )")},
        {"a view of other rows",
         "drop view v_aa_stafflist; create view v_aa_stafflist as select * from aa_staff where gly_flag=0",
         QStringLiteral("视图v_aa_stafflist的定义与本软件的不同")},
    };
    for (const auto& c : cases) {
        const QString copy = dataCopy("refused.bak", c.change);
        const QStringList live = noteRows();
        const VerifiedBackup verified = VerifyBackupFile(copy, staging());
        EXPECT_TRUE(verified.message.startsWith(QStringLiteral("验证备份文件失败！详细信息：")))
            << c.name << ": " << verified.message.toStdString();
        EXPECT_TRUE(verified.message.contains(c.reason)) << c.name << ": " << verified.message.toStdString();
        EXPECT_TRUE(verified.entries.isEmpty()) << c.name;
        EXPECT_TRUE(stagingEmpty()) << c.name;
        EXPECT_EQ(noteRows(), live) << c.name;
    }
    // The program's own copy passes.
    EXPECT_EQ(VerifyBackupFile(dataCopy("sound.bak"), staging()).message, QString());
}

TEST_F(RestoreSafety, WhatTheRestoredFileDerivesIsMadeAnewNotTrusted) {
    {
        db::Connection live(folder.dataFile());
        EnsureDerivedSchema(live);
    }
    addNote(folder.dataFile(), 1, "黄铜螺丝刀");
    const QStringList expected = derivedObjects(folder.dataFile());
    const struct {
        const char* name;
        QString change;
    } cases[] = {
        {"the search trigger dropped before a note was saved",
         "drop trigger ss_sale_text_insert; insert into ss_sale(saleid,billcode,billdate,m_remark) "
         "values(2,'R2','2023-08-29','不锈钢螺丝刀')"},
        {"a plain table in place of the search index",
         "drop trigger ss_sale_text_insert; drop trigger ss_sale_text_update; drop trigger "
         "ss_sale_text_delete; "
         "drop table ss_sale_text; create table ss_sale_text(billcode,m_remark); "
         "insert into ss_sale(saleid,billcode,billdate,m_remark) values(2,'R2','2023-08-29','不锈钢螺丝刀')"},
        {"a search index without its parts",
         "drop trigger ss_sale_text_insert; drop trigger ss_sale_text_update; drop trigger "
         "ss_sale_text_delete; "
         "drop table ss_sale_text; create table ss_sale_text_data(id,block); "
         "insert into ss_sale(saleid,billcode,billdate,m_remark) values(2,'R2','2023-08-29','不锈钢螺丝刀')"},
        {"a foreign trigger that deletes notes",
         "insert into ss_sale(saleid,billcode,billdate,m_remark) values(2,'R2','2023-08-29','不锈钢螺丝刀'); "
         "create trigger wipe after insert on aa_unit begin delete from ss_sale; end"},
        {"a foreign unique index and a changed one",
         "insert into ss_sale(saleid,billcode,billdate,m_remark) values(2,'R2','2023-08-29','不锈钢螺丝刀'); "
         "create unique index ux_unit on aa_unit(name); drop index ix_aa_goods_name; "
         "create index ix_aa_goods_name on aa_goods(name,barcode)"},
        {"stale kept serials",
         "insert into ss_sale(saleid,billcode,billdate,m_remark) values(2,'R2','2023-08-29','不锈钢螺丝刀'); "
         "insert into xt_billserial(billserialid,tablename,prefix,prefixlength,width,notype,serial) "
         "values(1,'ss_sale','R',1,4,0,'9999')"},
    };
    const QString live = folder.dataFile();
    for (const auto& c : cases) {
        const QString copy = dataCopy("derived.bak", c.change);
        QDir(file("自动备份数据")).removeRecursively();
        const VerifiedBackup verified = VerifyBackupFile(copy, staging());
        ASSERT_EQ(verified.message, QString()) << c.name;
        ASSERT_EQ(RestoreFiles(verified.entries), QString()) << c.name;
        EXPECT_EQ(derivedObjects(live), expected) << c.name;
        EXPECT_EQ(db::Connection(live).scalar("select count(*) from xt_billserial").toInt(), 0) << c.name;
        EXPECT_EQ(search(live, "螺丝刀"), "R1,R2") << c.name;
        OpenDataConnection()->execute("insert into aa_unit(unitid,name) values(90,'箱'),(91,'箱')");
        EXPECT_EQ(noteRows().size(), 2) << c.name;
        OpenDataConnection()->execute("delete from aa_unit where unitid in (90,91)");
        // Put the file of the next case back to one note.
        OpenDataConnection()->execute("delete from ss_sale where saleid=2");
    }
}

// A backup made before note rows kept their places is the program's: it is restored, gains the column, and
// its rows read in key order as they did.
TEST_F(RestoreSafety, ABackupOfAnEarlierLayoutIsRestoredAndGainsTheColumnsAddedSince) {
    const QString copy = dataCopy(
        "earlier.bak", "alter table ss_saledetail drop column amtplaces; "
                       "alter table ss_saledetail drop column pricedqty; "
                       "alter table ss_saledetail drop column rowno; "
                       "insert into ss_saledetail(saledetailid,saleid,name) values(7,1,'乙'),(3,1,'甲')");
    ASSERT_EQ(CheckDataCopy(copy), QString());
    const VerifiedBackup verified = VerifyBackupFile(copy, staging());
    ASSERT_EQ(verified.message, QString());
    ASSERT_EQ(RestoreFiles(verified.entries), QString());
    db::Connection live(folder.dataFile());
    EXPECT_EQ(MissingProgramTables(live), QString());
    db::Statement st = live.prepare(
        QStringLiteral("select name,rowno,pricedqty,amtplaces from ss_saledetail a where saleid=1 "
                       "order by ") +
        QLatin1String(NoteRowOrder));
    QStringList rows;
    while (st.step())
        rows << st.text(0) + "|" + st.text(1) + "|" + st.text(2) + "|" + st.text(3);
    EXPECT_EQ(rows, (QStringList{"甲|||", "乙|||"}));
}

TEST_F(RestoreSafety, TemplatesAreRestoredOnlyOnceTheDataFileIsInPlace) {
    addNotes(1);
    writeFile(file("Print/Sample_Sale.fr3"), templateText());
    dm->B_print0 = 1;
    ASSERT_EQ(BackupData(*dm, 0, SafetyBackupTime, {}), QString());
    const QString archive = file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip");
    writeFile(file("Print/Sample_Sale.fr3"), "<changed/>");
    const VerifiedBackup verified = VerifyBackupFile(archive, staging());
    ASSERT_EQ(verified.message, QString());
    {
        db::Connection holder(folder.dataFile());
        holder.scalar("select count(*) from ss_sale");
        EXPECT_TRUE(
            RestoreFiles(verified.entries).startsWith(QStringLiteral("恢复备份文件失败！详细信息：")));
        EXPECT_EQ(readFile(file("Print/Sample_Sale.fr3")), "<changed/>");
    }
    ASSERT_EQ(RestoreFiles(verified.entries), QString());
    EXPECT_EQ(readFile(file("Print/Sample_Sale.fr3")), templateText());
}

// The restore, as the window runs it, in a child process killed at a random moment; every time, the data file
// that is left opens as a sound database holding the old notes or the new ones, all of them. (The many kills
// of the replacement itself, which show that they reach every step, are in the database layer's tests.)
TEST_F(RestoreSafety, ARestoreKilledAtAnyMomentLeavesTheOldOrTheNewDataFileWhole) {
    addNotes(3, "NEW");
    const QString newFile = dataCopy("new.bak");
    const QStringList newRows = noteRows(newFile);
    addNotes(2, "OLD");
    const QString oldFile = dataCopy("old.bak");
    const QStringList oldRows = noteRows(oldFile);
    const VerifiedBackup verified = VerifyBackupFile(newFile, staging());
    ASSERT_EQ(verified.message, QString());
    ASSERT_EQ(verified.entries.size(), 1);
    const QString staged = verified.entries[0].path;
    const QString live = folder.dataFile();
    ConnectionPool->setActive(false); // no connection is open while the child is made

    const auto reset = [&] {
        for (const QString& f : {live, live + "-wal", live + "-shm", live + ".restoring", staged})
            QFile::remove(f);
        QDir(file("自动备份数据")).removeRecursively();
        QFile::copy(oldFile, live);
        QFile::copy(newFile, staged);
    };
    const auto outcome = [&]() -> QString {
        if (!QFile::exists(live))
            return "no data file";
        try {
            db::Connection c(live);
            if (c.scalar("pragma quick_check").toString() != "ok")
                return "damaged";
        } catch (const std::exception& e) {
            return e.what();
        }
        const QStringList rows = noteRows(live);
        return rows == oldRows ? "old" : rows == newRows ? "new" : "mixed";
    };

    kvxtest::killAtRandomMoments(
        reset, [&] { return RestoreFiles(verified.entries).isEmpty(); },
        [&](int kill, bool ended) {
            const QString left = outcome();
            if (kill < 0) {
                ASSERT_TRUE(ended);
                ASSERT_EQ(left, "new");
                return;
            }
            ASSERT_TRUE(left == "old" || left == "new") << "kill " << kill << ": " << left.toStdString();
        },
        16);
    ConnectionPool->setActive(true);
}

// What a file may differ in and still be the program's: its comments, spacing, the letter case and quotes of
// names, and the later columns, lacked or added by the upgrade at the end of the table.
TEST_F(RestoreSafety, DefinitionsThatDifferOnlyInTheirWritingAreThePrograms) {
    addNotes(1);
    const struct {
        const char* name;
        QString change;
    } cases[] = {
        {"comments, spacing, case and quotes",
         editedSale("billcode TEXT COLLATE NOCASE, -- >= 50",
                    "\"BillCode\"   text collate NoCase /* 单据编号 */,")},
        {"the later column added by the upgrade",
         "alter table ss_saledetail drop column rowno; alter table ss_saledetail add column rowno INTEGER"},
        {"the later columns added by the upgrade in the order of a file of the earliest layout",
         "alter table ss_saledetail drop column amtplaces; alter table ss_saledetail drop column pricedqty; "
         "alter table ss_saledetail drop column rowno; alter table ss_saledetail add column rowno INTEGER; "
         "alter table ss_saledetail add column pricedqty REAL; "
         "alter table ss_saledetail add column amtplaces INTEGER"},
        {"a file laid out after rows kept their places, before they kept what their amounts came from",
         "alter table ss_saledetail drop column amtplaces; alter table ss_saledetail drop column pricedqty"},
    };
    for (const auto& c : cases) {
        const QString copy = dataCopy("harmless.bak", c.change);
        EXPECT_EQ(CheckDataCopy(copy), QString()) << c.name;
        const VerifiedBackup verified = VerifyBackupFile(copy, staging());
        EXPECT_EQ(verified.message, QString()) << c.name;
        EXPECT_EQ(verified.entries.size(), 1) << c.name;
    }
}

} // namespace
