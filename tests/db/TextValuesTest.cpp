#include "DbFixture.h"

#include "platform/db/DbError.h"

namespace {

using TextValues = DbFixture;

QString withNul(const char* before, const char* after) {
    return QString::fromUtf8(before) + QChar(u'\0') + QString::fromUtf8(after);
}

// Texts whose every character must come back: a leading U+FEFF (which UTF-8 readers like to drop), NULs,
// a character outside the basic plane.
const QString KeptTexts[] = {
    QStringLiteral("\uFEFF开头"), QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF\uFEFFab"),
    QStringLiteral("中\uFEFF间"), withNul("a", "b"),        withNul("", ""),
    QStringLiteral("😀 ok"),
};

// Texts UTF-8 cannot hold: lone surrogates, and a pair in the wrong order.
const QString LoneSurrogates[] = {
    QString(QChar(0xD800)),
    QStringLiteral("a") + QChar(0xDC00),
    QString(QChar(0xDE00)) + QChar(0xD83D),
};

TEST_F(TextValues, StoredTextsComeBackByteIdentical) {
    for (int i = 0; i < int(std::size(KeptTexts)); ++i) {
        const QString& t = KeptTexts[i];
        connection->execute("insert into aa_unit(unitid,name) values(?,?)", {i + 1, t});
        EXPECT_EQ(connection->scalar("select hex(name) from aa_unit where unitid=?", {i + 1}).toString(),
                  QString::fromLatin1(t.toUtf8().toHex().toUpper()))
            << i;
        EXPECT_EQ(connection->scalar("select name from aa_unit where unitid=?", {i + 1}).toString(), t) << i;
        EXPECT_EQ(connection->scalar("select mid(name,1) from aa_unit where unitid=?", {i + 1}).toString(),
                  t)
            << i;
    }
    db::MemTable table;
    load(table, "select unitid,name from aa_unit order by unitid");
    ASSERT_EQ(table.rowCount(), int(std::size(KeptTexts)));
    for (int i = 0; i < table.rowCount(); ++i) {
        EXPECT_EQ(table.value(i, 1).toString(), KeptTexts[i]) << i;
        ASSERT_TRUE(table.moveTo(i));
        ASSERT_TRUE(table.edit());
        table.setValue(1, KeptTexts[i] + KeptTexts[i]);
        ASSERT_TRUE(table.post());
        EXPECT_EQ(table.value(i, 1).toString(), KeptTexts[i] + KeptTexts[i]) << i;
    }
}

TEST_F(TextValues, ALoneSurrogateIsRefusedNotStoredAsAnotherCharacter) {
    db::MemTable table;
    connection->exec("insert into aa_unit(unitid,name) values(1,'箱')");
    load(table, "select unitid,name from aa_unit");
    ASSERT_TRUE(table.moveTo(0));
    for (const QString& t : LoneSurrogates) {
        EXPECT_THROW(connection->execute("insert into aa_unit(unitid,name) values(2,?)", {t}), db::DbError);
        EXPECT_THROW(connection->scalar("select '" + t + "'"), db::DbError);
        ASSERT_TRUE(table.edit());
        EXPECT_THROW(table.setValue(1, t), db::DbError);
        table.cancel();
        EXPECT_EQ(table.value(0, 1).toString(), QStringLiteral("箱"));
    }
    EXPECT_EQ(connection->scalar("select count(*) from aa_unit").toInt(), 1);
}

TEST_F(TextValues, ASecondStatementAfterASemicolonIsRefused) {
    const char* const refused[] = {
        "select 1; select 2",   "select 1;delete from aa_unit", "select 1; -- a remark\nselect 2",
        "select 1;; ;select 2", "select 1; not sql at all",
    };
    for (const char* sql : refused)
        EXPECT_THROW(connection->scalar(sql), db::DbError) << sql;
    const char* const accepted[] = {"select 1;", "select 1 ; ", "select 1; -- a remark", "select 1;;",
                                    "select 1 /* a remark */ ;\n"};
    for (const char* sql : accepted)
        EXPECT_EQ(connection->scalar(sql).toInt(), 1) << sql;
    connection->exec("insert into aa_unit(unitid,name) values(1,'箱')");
    EXPECT_THROW(connection->execute("delete from aa_unit where unitid=?; delete from aa_unit", {7}),
                 db::DbError);
    EXPECT_EQ(connection->scalar("select count(*) from aa_unit").toInt(), 1);
}

} // namespace
