/*
 * Runs whole imports of goods and customers from small workbooks and compares the stored rows, the
 * reports and the progress steps with literal values. The path is the fixture's: a SheetContent is
 * written to disk, read back and matched to the fields by its headings, then RunImport stores into
 * aa_goods or aa_company while the sink collects the report lines. Row numbers in the reports
 * count the heading as row 1, so the first data row is row 2.
 */
#include "import/ImportFixture.h"

#include "core/AppGlobals.h"

using namespace kvxtest;

namespace {

class MasterImportTest : public ImportFixture {};

TEST_F(MasterImportTest, GoodsRowsAreConvertedNumberedAndReportedRowByRow) {
    exec("insert into aa_goodstype(goodstypeid,name) values(5,'五金')");
    // These are sheet rows 2 to 6. Row 4 repeats the code of row 2 and row 5 has no name, so both
    // are refused, while an empty code or a negative price is accepted. A heading finds its field
    // with or without the leading asterisk.
    const SheetContent sheet{
        {"产品编号", "*产品名称", "规格型号", "类别", "单价1", "参数1", "备注", "保质期"},
        {{"A0009", "螺丝", "M6", "五金", 12.5, "1.5e1", "it's", "12"},
         {"", "  张三牌\t", "", "木材", "", "", "", ""},
         {"A0009", "重复", "", "", "", "", "", ""},
         {"G2", "", "", "", "", "", "", ""},
         {"", "负价", "", "", -3.25, "", "", ""}}};
    const RecordingSink sink = import(ImportGoods, sheet);
    EXPECT_EQ(sink.successes, (QStringList{"导入成功！行(2)", "导入成功！行(3)", "导入成功！行(6)"}));
    EXPECT_EQ(sink.errors, (QStringList{"导入失败！行(4)产品编号重复！", "导入失败！行(5)产品名称为空！"}));
    // Refused rows are steps too: the count runs to 5 although three rows are stored.
    EXPECT_EQ(sink.progress.steps, (QStringList{"start 5", "1", "2", "3", "4", "5", "end"}));
    // The text 1.5e1 is stored as 15.0, the spaces and the tab around 张三牌 are trimmed, and 木材,
    // which is no stored type, gives type 0 without refusing the row.
    EXPECT_EQ(rows("select tablecode,name,namecode,goodsmodal,goodstypeid,price,fuserdef1,remark,pdays,"
                   "updateop from aa_goods order by goodsid"),
              (QStringList{"A0009|螺丝|LS|M6|5|12.5|15.0|it's|12|管理员", // not a code of the rule
                           "CP0001|张三牌|ZSP||0|0.0|0.0|||管理员", "CP0002|负价|FJ||0|-3.25|0.0|||管理员"}));
    const QStringList logged = errorLog("C_10000");
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].endsWith("[0_-1_-1] 导入失败！行(4)产品编号重复！"));
}

TEST_F(MasterImportTest, AnEmptyCodeIsNeverRefusedBecauseAStoredRowHasOne) {
    exec("insert into aa_goods(goodsid,tablecode,name) values(1,'','旧货')");
    // The key counter has to agree with the row inserted by hand, because new rows take the keys
    // after it; the query below finds them by goodsid>1.
    exec("insert into xt_tablekey(tablename,maxkey) values('aa_goods',1)");
    const RecordingSink sink = import(ImportGoods, {{"*产品编号", "产品名称"}, {{"", "甲"}, {"", "乙"}}});
    EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join("\n").toStdString();
    EXPECT_EQ(rows("select tablecode,name from aa_goods where goodsid>1 order by goodsid"),
              (QStringList{"CP0001|甲", "CP0002|乙"}));
}

TEST_F(MasterImportTest, CustomersAreUpperCasedAndTheirPriceRuleAndDiscountConverted) {
    // The upper-casing of customer names does not depend on this setting: abc shop becomes ABC
    // SHOP although it is off.
    lower2upper = false;
    exec("insert into aa_companytype(companytypeid,name) values(3,'批发')");
    const SheetContent sheet{{"客户编号", "客户名称", "类别", "折扣", "使用价格", "联系电话"},
                             {{"", "abc shop", "批发", "", "单价3", "0755-1"},
                              {"K9", "乙", "无此类", 0.85, "", ""},
                              {"", "丙", "", "", "客户最新历史价", ""}}};
    const RecordingSink sink = import(ImportCustomers, sheet);
    EXPECT_EQ(sink.successes.size(), 3) << sink.errors.join("\n").toStdString();
    // A price rule is stored as a number: 单价3 gives 2, 客户最新历史价 gives 8 and an empty cell 0. An
    // unknown type gives 0 and the row is still stored.
    EXPECT_EQ(rows("select tablecode,name,namecode,companytypeid,disc,useprice,phone from aa_company "
                   "order by companyid"),
              (QStringList{"KH0001|ABC SHOP|ABC SHOP|3|0.0|2|0755-1", "K9|乙|Y|0|0.85|0|",
                           "KH0002|丙|B|0|0.0|8|"})); // K9 is not a code of the rule
}

// A number or price rule that does not read is never stored as 0: the row is refused, naming the cell
// (its column letter and sheet row) and its text, and the rows around it are imported.
TEST_F(MasterImportTest, AValueThatDoesNotReadRefusesItsRowNamingTheCell) {
    struct Case {
        int kind;
        QString heading;
        QVariant cell;
        QString error; // "" when the row is stored
    };
    const QList<Case> cases = {
        {ImportGoods, "单价1", "abc", "单价1（C3）“abc”不是数字！"},
        {ImportGoods, "单价1", "12,5", "单价1（C3）“12,5”不是数字！"},
        {ImportGoods, "参数1", "inf", "参数1（C3）“inf”不是数字！"},
        {ImportGoods, "参数1", "nan", "参数1（C3）“nan”不是数字！"},
        {ImportGoods, "成本价", "2024-03-01", "成本价（C3）“2024-03-01”不是数字！"},
        {ImportGoods, "单价1", "1.5e1", ""},
        {ImportGoods, "单价1", -3.25, ""},
        {ImportCustomers, "折扣", "x", "折扣（C3）“x”不是数字！"},
        {ImportCustomers, "使用价格", "单价9", "使用价格（C3）“单价9”不是可选的价格！"},
        {ImportCustomers, "使用价格", "1", "使用价格（C3）“1”不是可选的价格！"},
        {ImportCustomers, "使用价格", "最新历史价", ""},
    };
    for (const Case& c : cases) {
        // The cases share the codes A1 to A3 and read the whole table back, so rows left by the
        // case before would spoil the comparison.
        exec("delete from aa_goods");
        exec("delete from aa_company");
        const QString name = c.kind == ImportGoods ? "*产品名称" : "*客户名称";
        const QString code = c.kind == ImportGoods ? "*产品编号" : "*客户编号";
        // The tested cell stands in the third column of the second data row, hence C3 in the
        // messages. Its neighbours leave the column empty and must be stored in every case.
        const RecordingSink sink = import(
            c.kind, {{code, name, c.heading}, {{"A1", "甲", ""}, {"A2", "乙", c.cell}, {"A3", "丙", ""}}});
        const QString table = c.kind == ImportGoods ? "aa_goods" : "aa_company";
        const QString stored = rows("select tablecode from " + table + " order by tablecode").join(",");
        if (c.error.isEmpty()) {
            EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join("\n").toStdString();
            EXPECT_EQ(stored, "A1,A2,A3") << c.cell.toString().toStdString();
        } else {
            EXPECT_EQ(sink.errors, QStringList{"导入失败！行(3)" + c.error})
                << c.cell.toString().toStdString();
            EXPECT_EQ(stored, "A1,A3") << c.cell.toString().toStdString();
        }
    }
}

TEST_F(MasterImportTest, ASheetWithoutDataRowsWritesNothing) {
    const RecordingSink sink = import(ImportGoods, {{"产品编号", "产品名称"}, {}});
    EXPECT_TRUE(sink.successes.isEmpty());
    EXPECT_TRUE(sink.errors.isEmpty());
    // Start and end stay paired even when there is nothing to import.
    EXPECT_EQ(sink.progress.steps, (QStringList{"start 0", "end"}));
    EXPECT_EQ(value("select count(*) from aa_goods"), "0");
}

} // namespace
