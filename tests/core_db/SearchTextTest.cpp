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

TEST(SearchTextError, ALoneSurrogateIsRefusedWithAMessage) {
    const QString refused = QStringLiteral("查询内容含有无效的字符，请删除后再查询！");
    const struct {
        QString text;
        QString error;
    } cases[] = {
        {QString(QChar(0xD83D)), refused},                                   // a high half alone
        {QStringLiteral("螺丝") + QChar(0xDE00), refused},                   // a low half alone
        {QString(QChar(0xDE00)) + QChar(0xD83D), refused},                   // the halves in the wrong order
        {QStringLiteral("螺丝") + QChar(0xD83D) + QChar(0xDE00), QString()}, // a whole pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchTextError(c.text), c.error);
        EXPECT_EQ(SearchTextCharacterError(c.text + QString(300, u'x')), c.error) << "at any length";
    }
}

TEST_F(SearchText, ALikeTextKeepsItsWildcards) {
    const QString names[] = {"100%棉", "A_B", "AxB", "a\\b", "O'Neil"};
    for (int i = 0; i < int(std::size(names)); ++i)
        connection->execute("insert into aa_unit(unitid,name) values(?,?)", {i + 1, names[i]});
    const struct {
        QString text;
        qint64 rows;
    } cases[] = {
        {"%", 5},
        {"a_b", 3},
        {"0%棉", 1},
        {"a\\b", 1},
        {"o'n", 1},
        {"x%b", 1},
        {"_____", 2},
        {withNul("A", "_"), 0},
        {QString(300, u'%'), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(SqlText::like("name", c.text)), c.rows) << c.text.toStdString();
    EXPECT_THROW(SqlText::like("name desc", "x"), db::DbError);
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
