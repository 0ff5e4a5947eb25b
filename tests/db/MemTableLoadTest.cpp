/*
 * Tests how MemTable is filled from a query: which type each field gets, how stored values are
 * converted, and what state a load leaves behind. The fixture stores three companies with gaps and
 * badly formed dates. typeOf() loads a query into a table of its own and gives back one field's
 * type, while the other tests look at the loaded values, fields and cursor.
 */
#include "DbFixture.h"

#include "platform/db/DbError.h"

using db::FieldType;
using db::MemTable;

namespace {

class Load : public DbFixture {
protected:
    // Company 1 has every value; company 2 has an empty date and a null time; company 3 has null
    // numbers, a date without padding and a time that cannot be read. Ordered by companyid,
    // company n is row n-1.
    void SetUp() override {
        connection->exec(
            "insert into aa_company(companyid,tablecode,name,disc,useflag,startdate,updatetime) values"
            "(1,'KH0001','甲公司',0.95,1,'2025-01-02','2025-01-02 08:30:00'),"
            "(2,'KH0002','乙公司',1,0,'',null),"
            "(3,'KH0003','丙公司',null,null,'2025-2-3','bad')");
    }

    FieldType typeOf(const QString& select, const QString& field) {
        MemTable t;
        load(t, select);
        EXPECT_TRUE(t.hasField(field)) << field.toStdString();
        return t.field(t.fieldIndex(field)).type;
    }
};

} // namespace

TEST_F(Load, DeclaredTypesGiveTheFieldTypes) {
    const struct {
        const char* column;
        FieldType type;
    } cases[] = {
        {"companyid", FieldType::Integer}, {"name", FieldType::Text},
        {"disc", FieldType::Number},       {"useflag", FieldType::Boolean},
        {"startdate", FieldType::Date},    {"updatetime", FieldType::DateTime},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeOf("select * from aa_company", c.column), c.type) << c.column;
}

TEST_F(Load, AliasesAndJoinsKeepTheColumnsType) {
    // The dates are inserted as texts, so the Date type can come only from the column's
    // declaration, found behind the alias and the join.
    const QString sql =
        "select a.startdate as 送货日期,b.name as by_companytype from (aa_company a left join "
        "aa_companytype b on a.companytypeid=b.companytypeid)";
    EXPECT_EQ(typeOf(sql, "送货日期"), FieldType::Date);
    EXPECT_EQ(typeOf(sql, "by_companytype"), FieldType::Text);
}

TEST_F(Load, ExpressionsTakeTheTypeOfTheirValues) {
    // SQLite declares no type for an expression, so the type is learned from the values. With
    // iif(companyid=3,'x',companyid) they are 1, 2 and 'x', and the last one turns an integer
    // field into text.
    const struct {
        const char* expression;
        FieldType type;
    } cases[] = {
        {"count(1)", FieldType::Integer},
        {"sum(disc)", FieldType::Number},
        {"iif(disc is null,0,disc)", FieldType::Number}, // reals, then the integer 0
        {"format(startdate,'yyyy')", FieldType::Text},
        {"companyid||''", FieldType::Text},
        {"null", FieldType::Text},
        {"iif(companyid=3,'x',companyid)", FieldType::Text}, // integers, then a text
    };
    for (const auto& c : cases) {
        // Grouping by the key makes one group of each company, so aggregates and plain expressions
        // fit the same query. The order fixes which value is met first.
        const QString sql =
            QStringLiteral("select %1 as v from aa_company group by companyid order by companyid")
                .arg(QLatin1String(c.expression));
        EXPECT_EQ(typeOf(sql, "v"), c.type) << c.expression;
    }
}

TEST_F(Load, ValuesWidenedWhileLearningAreKept) {
    MemTable t;
    // The rows give 5, 2.5 and 'x', so the field must widen twice during one load without altering
    // the values already taken.
    load(t, "select iif(companyid=1,5,iif(companyid=2,2.5,'x')) as v from aa_company order by companyid");
    EXPECT_EQ(t.value(0, 0).toString(), "5");
    EXPECT_EQ(t.value(1, 0).toString(), "2.5");
    EXPECT_EQ(t.value(2, 0).toString(), "x");
}

TEST_F(Load, DateTextsBecomeDatesAndUnreadableOnesNull) {
    MemTable t;
    load(t, "select startdate,updatetime from aa_company order by companyid");
    EXPECT_EQ(t.value(0, 0).toDate(), QDate(2025, 1, 2));
    EXPECT_EQ(t.value(0, 1).toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(8, 30)));
    EXPECT_TRUE(t.isNull(1, 0)); // ''
    EXPECT_TRUE(t.isNull(1, 1));
    EXPECT_EQ(t.value(2, 0).toDate(), QDate(2025, 2, 3));
    EXPECT_TRUE(t.isNull(2, 1)); // 'bad'
}

TEST_F(Load, BooleansAndNullsComeBackAsStored) {
    MemTable t;
    load(t, "select useflag,disc from aa_company order by companyid");
    EXPECT_EQ(t.value(0, 0), QVariant(true));
    EXPECT_EQ(t.value(1, 0), QVariant(false));
    EXPECT_TRUE(t.isNull(2, 0));
    EXPECT_DOUBLE_EQ(t.value(0, 1).toDouble(), 0.95);
    EXPECT_TRUE(t.isNull(2, 1));
}

TEST_F(Load, AnEmptyResultStillHasItsFields) {
    MemTable t;
    // No sale has the id 0, so there are no values to learn from and the Date type below rests on
    // the declaration alone.
    load(t, "select * from ss_saledetail where saleid=?", {0});
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.currentRow(), -1);
    EXPECT_EQ(t.field(0).name, "saledetailid");
    EXPECT_EQ(t.field(t.fieldIndex("producdate")).type, FieldType::Date);
}

TEST_F(Load, AFailingStatementLeavesTheTableClosed) {
    MemTable t;
    load(t, "select * from aa_company");
    ASSERT_TRUE(t.isActive());
    // The smallest 64-bit integer has no positive counterpart, so abs() overflows. SQLite reports
    // that when the statement runs, not when it is prepared, so the error comes from inside
    // load(), and the rows loaded before are gone too.
    db::Statement st = connection->prepare("select abs(-9223372036854775807-1) from aa_company");
    EXPECT_THROW(t.load(st), db::DbError);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(t.rowCount(), 0);
}

TEST_F(Load, TheCursorStartsOnTheFirstRow) {
    MemTable t;
    // Descending order puts company 3 first, which shows that row 0 is the first of the result and
    // not the lowest key.
    load(t, "select name from aa_company order by companyid desc");
    EXPECT_EQ(t.currentRow(), 0);
    EXPECT_EQ(t.text("name"), "丙公司");
}
