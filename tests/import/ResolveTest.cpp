#include "import/ImportFixture.h"

#include "core/LoadQuery.h"
#include "import/ImportResolve.h"
#include "platform/db/MemTable.h"

using namespace kvxtest;

namespace {

class ResolveTest : public ImportFixture {
protected:
    db::MemTable noteRows;

    void SetUp() override {
        ImportFixture::SetUp();
        exec("insert into aa_goods(goodsid,tablecode,name,costprice,unit_name) values"
             "(3,'CP0001','甲',2.5,'只'),(4,'CP0002','乙',0,'个'),(5,'','空码货',1,''),"
             "(8,'WJ0141','水龙头',3,''),(9,'WJ1854','水龙头',4,'')");
        exec("insert into xt_tablekey(tablename,maxkey) values('aa_goods',9)");
        LoadQuery(noteRows, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid asc", 1,
                  SqlText::equals("saleid", 0));
    }

    QString resolve(const QString& code, const QString& name, double costprice = 0) {
        ImportLine line = DefaultImportLine(0);
        line["tablecode"] = code;
        line["name"] = name;
        line["costprice"] = costprice;
        const qint64 id = ResolveImportGoods(line, noteRows);
        return QString::number(id) + "|" + noteRows.text("tablecode") + "|" + noteRows.text("name") + "|" +
               noteRows.text("costprice") + "|" + noteRows.text("unit_name");
    }
};

TEST_F(ResolveTest, LinesAreBoundByCodeOrNameOrCreated) {
    struct Case {
        QString code, name;
        double cost;
        QString expected;
    } cases[] = {
        {"", "甲", 0, "3|CP0001|甲|2.5|"},             // the product's code and cost price fill the line
        {"ZZ", "甲", 7, "3|ZZ|甲|7|"},                 // found by name, the sheet's code stays
        {"CP0002", "甲", 0, "4|CP0002|甲|0|"},         // code of one product, name of another: the code wins
        {"WJ1854", "水龙头", 0, "9|WJ1854|水龙头|4|"}, // its own code, not the lower key of the same name
        {"WJ9999", "水龙头", 0, "8|WJ9999|水龙头|3|"}, // no such code: the lowest key of the name
        {"CP0002", "", 0, "4|CP0002|乙|0|"},           // found by code, the name filled
        {"", "新品", 0, "10|CP0003|新品|0|"},          // created with the next number
        {"X9", "新品2", 0, "11|CP0004|新品2|0|"},      // the sheet's code is not stored
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve(c.code, c.name, c.cost), c.expected) << c.name.toStdString();
}

TEST_F(ResolveTest, AnEmptyCodeBindsNoProductWithAnEmptyCode) {
    EXPECT_EQ(resolve("", "别的货"), "10|CP0003|别的货|0|");
}

TEST_F(ResolveTest, AProductMissingOnThreeLinesIsCreatedOnce) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(resolve("", "O'Neil 货"), "10|CP0003|O'Neil 货|0|");
    EXPECT_EQ(value("select count(*) from aa_goods where name='O''Neil 货'"), "1");
    EXPECT_EQ(noteRows.rowCount(), 3);
}

TEST_F(ResolveTest, CustomersAreFoundByNameWithTheLowestKeyOrCreated) {
    exec("insert into aa_company(companyid,tablecode,name) values(8,'K8','同名'),(2,'K2','同名')");
    exec("insert into xt_tablekey(tablename,maxkey) values('aa_company',8)");
    EXPECT_EQ(ResolveImportCustomer("同名", "", "", ""), 2);
    EXPECT_EQ(ResolveImportCustomer("新客", "王", "1", "路"), 9);
    EXPECT_EQ(rows("select tablecode,name,namecode,linkman,phone,adr from aa_company where companyid=9"),
              QStringList{"KH0001|新客|XK|王|1|路"}); // K8 and K2 are no codes of the rule
    EXPECT_EQ(ResolveImportCustomer("新客", "", "", ""), 9);
}

} // namespace
