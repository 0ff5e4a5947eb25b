#include "DbFixture.h"

#include "platform/db/DbError.h"

namespace {

class SqlFunctions : public DbFixture {
protected:
    QVariant eval(const QString& expression) { return connection->scalar("select " + expression); }
};

struct Case {
    const char* expression;
    QVariant expected;
};

} // namespace

TEST_F(SqlFunctions, GiveWhatAccessGives) {
    const Case cases[] = {
        {"format('2025-03-09','yyyy')", "2025"},
        {"format('2025-03-09','mm')", "03"},
        {"format('2025-03-09','dd')", "09"},
        {"format('2025-03-09 14:05:06','yyyy-mm')", "2025-03"},
        {"format('2025-03-09','yyyy-mm-dd')", "2025-03-09"},
        {"format('2025-03-09 14:05:06','yyyy-mm-dd hh:mm:ss')", "2025-03-09 14:05:06"},
        {"format('2025-03-09 14:05:06','hh:nn')", "14:05"},
        {"format('2025-03-09','YYYY\"年\"M\"月\"D\"日\"')", "2025年3月9日"},
        {"format('2025-11-09','q')", "4"},
        {"format('not a date','yyyy')", "not a date"},
        {"format(null,'yyyy')", QVariant()},
        {"datediff('d','2025-03-01','2025-03-09')", 8},
        {"datediff('d','2025-03-09 23:59:59','2025-03-10 00:00:01')", 1},
        {"datediff('d','2025-03-10','2025-03-09')", -1},
        {"datediff('ww','2025-03-08','2025-03-09')", 1}, // Saturday to Sunday
        {"datediff('ww','2025-03-09','2025-03-15')", 0}, // Sunday to Saturday
        {"datediff('m','2025-01-31','2025-02-01')", 1},
        {"datediff('M','2024-12-15','2025-02-01')", 2},
        {"datediff('q','2025-03-31','2025-04-01')", 1},
        {"datediff('yyyy','2024-12-31','2025-01-01')", 1},
        {"datediff('d',null,'2025-01-01')", QVariant()},
        {"datediff('d','','2025-01-01')", QVariant()},
        {"\"left\"('送货单abc',3)", "送货单"}, // left and right are words of the grammar: quoted
        {"\"left\"('ab',5)", "ab"},
        {"\"right\"('SH202501010012',4)", "0012"},
        {"\"right\"(12345,2)", "45"},
        {"len('送货单')", 3},
        {"len('')", 0},
        {"len(null)", QVariant()},
        {"mid('abcdef',2,3)", "bcd"},
        {"mid('abcdef',4)", "def"},
        {"instr('Hello World','world')", 7},
        {"instr(8,'abcabc','C')", 0},
        {"instr(2,'abcabc','A')", 4},
        {"instr('abc','')", 1},
        {"iif(1=1,'y','n')", "y"},
    };
    for (const Case& c : cases) {
        const QVariant got = eval(QString::fromUtf8(c.expression));
        if (c.expected.isNull())
            EXPECT_TRUE(got.isNull()) << c.expression << " gave " << got.toString().toStdString();
        else
            EXPECT_EQ(got.toString(), c.expected.toString()) << c.expression;
    }
}

TEST_F(SqlFunctions, DateAndNowAreLocal) {
    EXPECT_EQ(eval("date()").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    const QDateTime now = QDateTime::fromString(eval("now()").toString(), "yyyy-MM-dd hh:mm:ss");
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(eval("date('2025-03-09','+1 day')").toString(), "2025-03-10"); // the engine's own date() stays
}

TEST_F(SqlFunctions, ConditionsOfTheDateTreeSelectTheirPeriod) {
    const QDate today = QDate::currentDate();
    connection->execute("insert into ss_sale(saleid,billdate) values(1,?),(2,?),(3,?)",
                        {today, today.addDays(-1), today.addYears(-1)});
    EXPECT_EQ(
        connection->scalar("select count(*) from ss_sale where datediff('d',billdate,date())=0").toInt(), 1);
    EXPECT_EQ(
        connection->scalar("select count(*) from ss_sale where datediff('d',billdate,date())=1").toInt(), 1);
    EXPECT_EQ(
        connection->scalar("select count(*) from ss_sale where datediff('yyyy',billdate,date())=1").toInt(),
        1);
}

TEST_F(SqlFunctions, BadArgumentsFailTheStatement) {
    EXPECT_THROW(eval("\"left\"('abc',-1)"), db::DbError);
    EXPECT_THROW(eval("mid('abc',0)"), db::DbError);
    EXPECT_THROW(eval("datediff('x','2025-01-01','2025-01-02')"), db::DbError);
}
