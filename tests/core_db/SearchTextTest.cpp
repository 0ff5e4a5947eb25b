#include "CoreDbFixture.h"

#include "platform/db/DbError.h"

namespace {

class SearchText : public CoreDbFixture {
protected:
    qint64 rowsOf(const SqlCondition& condition) {
        return count("select count(*) from aa_unit where " + condition.text(), condition.values());
    }
};

QString withNul(const QString& before, const QString& after) {
    return before + QChar(u'\0') + after;
}

TEST_F(SearchText, ANulAndAnOverlongTextAreMatchedAsThemselves) {
    const QString longName = QString(300, u'长') + "Z";
    const QString names[] = {"abc", withNul("a", "b"), withNul("x", "YZ"), longName, "other"};
    for (int i = 0; i < int(std::size(names)); ++i)
        connection->execute("insert into aa_unit(unitid,name) values(?,?)", {i + 1, names[i]});
    const struct {
        const char* name;
        QString text;
        qint64 rows;
    } cases[] = {
        {"a NUL alone", withNul("", ""), 2},
        {"a NUL between letters", withNul("a", "b"), 1},
        {"without regard to case", withNul("X", "y"), 1},
        {"a NUL nobody has", withNul("c", ""), 0},
        {"fifty thousand bytes", QString(50000, u'x'), 0},
        {"a long text that is there", QString(280, u'长') + "z", 1},
        {"a plain text", "ab", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(SqlText::contains("name", c.text)), c.rows) << c.name;
    EXPECT_EQ(rowsOf(SqlText::contains("name", "B") || SqlText::contains("name", withNul("", "YZ"))), 2);
}

TEST(SearchTextError, AnOverlongTextIsRefusedWithAMessage) {
    EXPECT_EQ(SearchTextError(QString()), QString());
    EXPECT_EQ(SearchTextError(QString(SearchTextMaxLength, u'字')), QString());
    EXPECT_EQ(SearchTextError(withNul("a", "b")), QString());
    EXPECT_EQ(SearchTextError(QString(SearchTextMaxLength + 1, u'字')),
              QStringLiteral("查询内容不能超过255个字符！"));
    EXPECT_FALSE(SearchTextError(QString(50000, u'x')).isEmpty());
}

TEST(SqlTextTest, TheColumnOfAConditionIsAName) {
    for (const char* column : {"name", "a.name", "_x1", "BillCode"}) {
        EXPECT_NO_THROW(SqlText::equals(column, 1)) << column;
        EXPECT_NO_THROW(SqlText::contains(column, "x")) << column;
    }
    for (const char* column : {"", "name;drop table aa_unit", "1=1 or name", "a.b.c", "name--", "name ",
                               "1name", "(select 1)", "a.", ".name", "name\n", "名称"}) {
        EXPECT_THROW(SqlText::equals(column, 1), db::DbError) << column;
        EXPECT_THROW(SqlText::contains(column, "x"), db::DbError) << column;
        EXPECT_THROW(SqlText::contains(column, withNul("x", "")), db::DbError) << column;
    }
}

using QuoteSqlTest = CoreDbFixture;

TEST_F(QuoteSqlTest, AQuotedTextComesBackWithItsQuotesAndNuls) {
    const QString texts[] = {"O'Brien",         withNul("a", "b"),  withNul("", ""),
                             withNul("'", "'"), withNul("end", ""), "''",
                             QString()};
    for (const QString& t : texts)
        EXPECT_EQ(connection->scalar("select '" + QuoteSql(t) + "'").toString(), t) << t.toStdString();
}

} // namespace
