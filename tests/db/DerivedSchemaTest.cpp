/*
 * Applies a schema definition, given as SQL text, to a file that already has tables of its own,
 * and compares the objects and values found afterwards. Each definition has a version, which the
 * file keeps, so apply can tell whether there is anything to do and answers whether it did it.
 * Objects of an earlier definition and others in the way are dropped first, while the file's own
 * tables stay. A definition that fails must change nothing, neither the objects nor the stored
 * version.
 */
#include "platform/db/DerivedSchema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The index on log is in neither definition below; it is there to show that indexes made with the
// tables are dropped too.
const char* const Tables = "create table item(id integer primary key, name text, code text);"
                           "create table log(id integer primary key, what text);"
                           "create index ix_log_what on log(what);";

// The counter starts at 0 and is kept up by the trigger. The trigger body has a semicolon of its
// own, so the text cannot simply be cut at each semicolon.
const char* const First = "create index ix_item_name on item(name);\n"
                          "create table item_count(n integer);\n"
                          "insert into item_count values(0);\n"
                          "create trigger tr_item_insert after insert on item begin "
                          "update item_count set n=n+1; end;\n";

// The next version: an index renamed and widened, the trigger changed, the kept table laid out anew.
const char* const Second = "create index ix_item_name_code on item(name,code);\n"
                           "create table item_count(n integer, last text);\n"
                           "insert into item_count select count(*),max(name) from item;\n"
                           "create trigger tr_item_insert after insert on item begin "
                           "update item_count set n=n+1,last=new.name; end;\n";

class DerivedSchemaTest : public ::testing::Test {
protected:
    DerivedSchemaTest() : path(dir.filePath("data.db")) {
        // Writes an empty database to the path, which is then opened as a file and given the
        // tables.
        db::Connection(QString(), db::Connection::Mode::Memory)
            .exec(QStringLiteral("vacuum into '%1'").arg(path));
        file = std::make_unique<db::Connection>(path);
        file->exec(Tables);
    }
    QStringList objects() {
        QStringList list;
        // Sorted by type and name, so the lists do not depend on the order of creation; SQLite's
        // internal objects are left out.
        db::Statement st = file->prepare("select type||' '||name from sqlite_master where name not like "
                                         "'sqlite%' order by 1");
        while (st.step())
            list << st.text(0);
        return list;
    }
    // SQLite raises this number with each change of the schema, so an equal number shows that
    // nothing was dropped and made again.
    qint64 schemaVersion() { return file->scalar("pragma schema_version").toLongLong(); }

    // The order of the members matters: path is built from dir, and file, destroyed first, is
    // closed before the folder is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> file;
};

TEST_F(DerivedSchemaTest, AChangedDefinitionReplacesTheObjectsOfTheLastOneAndAnUnchangedOneWritesNothing) {
    const db::DerivedSchema first(First), second(Second);
    ASSERT_NE(first.version(), second.version());
    // 0 stands for a file that no definition has been applied to.
    EXPECT_EQ(db::DerivedSchema::storedVersion(*file), 0);
    EXPECT_TRUE(first.apply(*file));
    file->exec("insert into item(name,code) values('a','1'),('b','2')");
    const qint64 before = schemaVersion();
    EXPECT_FALSE(first.apply(*file));
    EXPECT_EQ(schemaVersion(), before);

    EXPECT_TRUE(second.apply(*file));
    EXPECT_EQ(db::DerivedSchema::storedVersion(*file), second.version());
    EXPECT_EQ(objects(), (QStringList{"index ix_item_name_code", "table item", "table item_count",
                                      "table log", "trigger tr_item_insert"}))
        << "the tables' own index goes too: every index is derived";
    // The new table is filled from the two rows in item, so the count is 2 and the greatest name
    // b. The insert below then goes through the changed trigger, which gives "3 c".
    EXPECT_EQ(file->scalar("select n||' '||last from item_count").toString(), "2 b");
    file->exec("insert into item(name,code) values('c','3')");
    EXPECT_EQ(file->scalar("select n||' '||last from item_count").toString(), "3 c");
}

TEST_F(DerivedSchemaTest, ObjectsInTheWayOfTheDefinitionAreDroppedWhateverTheyAre) {
    // Three kinds of obstacle: a view with the name of the derived table, a table whose name
    // begins with that name, and a trigger that the definition does not contain. The list below
    // shows all three gone.
    file->exec("create view item_count as select 1 as n;"
               "create table item_count_parts(x);"
               "create trigger foreign_one after insert on log begin delete from item; end;");
    const db::DerivedSchema first(First);
    EXPECT_EQ(first.tables(), QStringList{"item_count"});
    EXPECT_TRUE(first.apply(*file, db::DerivedSchema::Make::Always));
    EXPECT_EQ(objects(), (QStringList{"index ix_item_name", "table item", "table item_count", "table log",
                                      "trigger tr_item_insert"}));
    // The stored version already matches here, so the default mode would do nothing and answer
    // false.
    EXPECT_TRUE(first.apply(*file, db::DerivedSchema::Make::Always)) << "always means always";
}

TEST_F(DerivedSchemaTest, AFailingDefinitionLeavesTheFileAsItWas) {
    const db::DerivedSchema first(First);
    first.apply(*file);
    const QStringList before = objects();
    // The bad statement comes last, after everything else in the definition, so the work already
    // done has to be taken back when it fails.
    const db::DerivedSchema broken(QString(Second) + "create index ix_bad on missing_table(x);");
    EXPECT_THROW(broken.apply(*file), db::DbError);
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(db::DerivedSchema::storedVersion(*file), first.version());
}

} // namespace
