#include "import/ImportFixture.h"

#include "core/AppGlobals.h"

using namespace kvxtest;

namespace {

class MasterImportTest : public ImportFixture {};

TEST_F(MasterImportTest, GoodsRowsAreConvertedNumberedAndReportedRowByRow) {
    exec("insert into aa_goodstype(goodstypeid,name) values(5,'五金')");
    const SheetContent sheet{
        {"产品编号", "*产品名称", "规格型号", "类别", "单价1", "参数1", "备注", "保质期"},
        {{"A0009", "螺丝", "M6", "五金", 12.5, "1.5e1", "it's", "12"},
         {"", "  张三牌\t", "", "木材", "abc", "inf", "", ""},
         {"A0009", "重复", "", "", "", "", "", ""},
         {"G2", "", "", "", "", "", "", ""},
         {"", "负价", "", "", -3.25, "nan", "", ""}}};
    const RecordingSink sink = import(ImportGoods, sheet);
    EXPECT_EQ(sink.successes, (QStringList{"导入成功！行(2)", "导入成功！行(3)", "导入成功！行(6)"}));
    EXPECT_EQ(sink.errors, (QStringList{"导入失败！行(4)产品编号重复！", "导入失败！行(5)产品名称为空！"}));
    EXPECT_EQ(sink.progress.steps, (QStringList{"start 5", "1", "2", "3", "4", "5", "end"}));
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
    exec("insert into xt_tablekey(tablename,maxkey) values('aa_goods',1)");
    const RecordingSink sink = import(ImportGoods, {{"*产品编号", "产品名称"}, {{"", "甲"}, {"", "乙"}}});
    EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join("\n").toStdString();
    EXPECT_EQ(rows("select tablecode,name from aa_goods where goodsid>1 order by goodsid"),
              (QStringList{"CP0001|甲", "CP0002|乙"}));
}

TEST_F(MasterImportTest, CustomersAreUpperCasedAndTheirPriceRuleAndDiscountConverted) {
    lower2upper = false;
    exec("insert into aa_companytype(companytypeid,name) values(3,'批发')");
    const SheetContent sheet{{"客户编号", "客户名称", "类别", "折扣", "使用价格", "联系电话"},
                             {{"", "abc shop", "批发", "", "单价3", "0755-1"},
                              {"K9", "乙", "无此类", 0.85, "单价9", ""},
                              {"", "丙", "", "x", "客户最新历史价", ""}}};
    const RecordingSink sink = import(ImportCustomers, sheet);
    EXPECT_EQ(sink.successes.size(), 3) << sink.errors.join("\n").toStdString();
    EXPECT_EQ(rows("select tablecode,name,namecode,companytypeid,disc,useprice,phone from aa_company "
                   "order by companyid"),
              (QStringList{"KH0001|ABC SHOP|ABC SHOP|3|0.0|2|0755-1", "K9|乙|Y|0|0.85|0|",
                           "KH0002|丙|B|0|0.0|8|"})); // K9 is not a code of the rule
}

TEST_F(MasterImportTest, ASheetWithoutDataRowsWritesNothing) {
    const RecordingSink sink = import(ImportGoods, {{"产品编号", "产品名称"}, {}});
    EXPECT_TRUE(sink.successes.isEmpty());
    EXPECT_TRUE(sink.errors.isEmpty());
    EXPECT_EQ(sink.progress.steps, (QStringList{"start 0", "end"}));
    EXPECT_EQ(value("select count(*) from aa_goods"), "0");
}

} // namespace
