#include "CoreDbFixture.h"

#include <type_traits>

// Text made at run time never becomes what a load names: only literals and constants convert.
static_assert(!std::is_constructible_v<SqlConst, QString>);
static_assert(!std::is_constructible_v<SqlConst, const char*>);
static_assert(!std::is_convertible_v<QString, SqlFrom>);
static_assert(!std::is_convertible_v<QString, SqlColumns>);
static_assert(!std::is_convertible_v<QString, SqlOrder>);
static_assert(!std::is_convertible_v<const char*, SqlColumns>);
static_assert(std::is_convertible_v<const char (&)[9], SqlColumns>);

namespace {

class SqlNamesTest : public CoreDbFixture {
protected:
    db::MemTable target;

    void SetUp() override {
        connection->exec(
            "insert into aa_unit(unitid,name,namecode) values(1,'箱','X'),(2,'个','G'),(3,'包','B')");
    }
};

} // namespace

TEST_F(SqlNamesTest, ColumnsOfTheConfigurationAndASortColumnLoad) {
    const LoadResult r = LoadQuery(
        target, QueryMode::AllRows, "aa_unit a", SqlColumns("a.unitid", {"name", "a.namecode"}, {"aa_unit"}),
        SqlOrder("namecode", Qt::DescendingOrder, {"aa_unit"}, "unitid asc"), 1, {});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(target.rowCount(), 3);
    EXPECT_EQ(target.fieldCount(), 3);
    EXPECT_EQ(target.value(0, 1).toString(), "箱");
    EXPECT_EQ(target.value(2, 1).toString(), "包");
    EXPECT_TRUE(logLines("A_10000").isEmpty());
}

TEST_F(SqlNamesTest, ANameThatIsNotAColumnOfItsTablesFailsTheLoadBeforeAnyStatement) {
    const QString hostile[] = {
        "nosuch",
        "name from aa_unit; --",
        "(select group_concat(name) from aa_staff)",
        "name,unitid",
        "1",
        "a.b.name",
        "name desc",
        "",
        "staffid",
        "name\n",
        "a.name\n",
    };
    for (const QString& name : hostile) {
        const LoadResult columns = LoadQuery(target, QueryMode::Paged, "aa_unit",
                                             SqlColumns("unitid", {name}, {"aa_unit"}), "unitid", 1, {});
        EXPECT_FALSE(columns.ok) << name.toStdString();
        EXPECT_EQ(columns.records, 0) << name.toStdString() << ": the count must not have run";
        EXPECT_FALSE(target.isActive());
        const LoadResult order = LoadQuery(target, QueryMode::AllRows, "aa_unit", "unitid",
                                           SqlOrder(name, Qt::AscendingOrder, {"aa_unit"}), 1, {});
        EXPECT_FALSE(order.ok) << name.toStdString();
    }
    const QStringList lines = logLines("A_10000");
    ASSERT_EQ(lines.size(), 2 * int(std::size(hostile)));
    EXPECT_TRUE(lines.front().contains("列名无效：nosuch")) << lines.front().toStdString();
    EXPECT_EQ(count("select count(*) from aa_unit"), 3);
}

TEST_F(SqlNamesTest, ANameMustBelongToOneOfTheNamedTables) {
    EXPECT_FALSE(LoadQuery(target, QueryMode::AllRows, "aa_unit", SqlColumns("unitid", {"name"}, {"nosuch"}),
                           "unitid", 1, {})
                     .ok);
    EXPECT_TRUE(LoadQuery(target, QueryMode::AllRows,
                          "(aa_unit a left join aa_staff b on a.unitid=b.staffid)",
                          SqlColumns("a.unitid", {"a.name", "b.loginpwd"}, {"aa_unit", "aa_staff"}),
                          "a.unitid", 1, {})
                    .ok);
}

TEST_F(SqlNamesTest, ATableNamedAtRunTimeLoadsOnlyWhenTheDataFileHasIt) {
    ASSERT_TRUE(
        LoadQuery(target, QueryMode::AllRows, SqlFrom::checkedTable("aa_unit"), "unitid", "unitid", 1, {})
            .ok);
    EXPECT_EQ(target.rowCount(), 3);
    for (const QString& table : {QString("nosuch"), QString("aa_unit; delete from aa_unit"),
                                 QString("aa_unit a left join aa_staff b on 1=1"), QString()}) {
        const LoadResult r =
            LoadQuery(target, QueryMode::Paged, SqlFrom::checkedTable(table), "*", "1", 1, {});
        EXPECT_FALSE(r.ok) << table.toStdString();
        EXPECT_EQ(r.records, 0) << table.toStdString() << ": the count must not have run";
    }
    EXPECT_EQ(count("select count(*) from aa_unit"), 3);
}
