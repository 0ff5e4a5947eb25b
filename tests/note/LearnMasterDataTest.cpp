/*
 * Saves notes with StartNoteLearning as the follow-up step and checks which customers, products
 * and code list names are created from what was typed. A header and rows become a save request,
 * the note is stored in ss_sale and ss_saledetail, and learning then finds or adds the master
 * records and writes their keys back to the note. A failure while learning is logged under B_10008
 * and leaves the note saved. The last test saves without the follow-up step and calls
 * LearnMasterDataFromBill itself.
 */
#include "note/LearnMasterData.h"
#include "core/SaveEngine.h"
#include "core_save/SaveFixture.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <algorithm>

using namespace kvxtest;

namespace {

using Field = QPair<QString, QJsonValue>;

class LearnTest : public SaveFixture {
protected:
    // The flag is process-wide and outlives a test; left on, it would make later tests overwrite
    // the customers they picked.
    void TearDown() override { sync_customerdata = false; }

    SaveReply save(const Fields& header, const QList<Fields>& rows) {
        return ExecuteSaveRequest(NewNoteRequest(header, rows, "N"), StartNoteLearning);
    }

    // Fields of `more` replace those of the same name.
    static Fields with(Fields fields, const Fields& more) {
        // A name already present is replaced in place and keeps its position, a new one goes to
        // the end. If `more` holds a name twice, the later value wins. `fields` is a copy, so the
        // caller's list stays as it was.
        for (const Field& m : more) {
            auto it = std::find_if(fields.begin(), fields.end(),
                                   [&](const Field& f) { return f.first == m.first; });
            if (it != fields.end())
                it->second = m.second;
            else
                fields << m;
        }
        return fields;
    }

    // The contact defaults come before `more` in the joined list, so a caller's value is applied
    // last: {"linkman", "钱"} replaces 王五, while phone 555 and the address stay.
    static Fields header(const QString& customer, const Fields& more = {}) {
        return with(NoteHeader(customer),
                    Fields{{"linkman", "王五"}, {"phone", "555"}, {"adr", "东路1号"}} + more);
    }

    static Fields row(const QString& code, const QString& name, const Fields& more = {}) {
        return with({{"tablecode", code}, {"name", name}, {"price", 3.5}, {"disc", 0.9}}, more);
    }
};

TEST_F(LearnTest, TypedCustomerProductAndNamesAreCreatedOnceAndLinkedOnTheNextSave) {
    // The empty code forces the product to be matched by its name, on the second save too.
    const Fields typed = row("", "x", {{"unit_name", "只"}});
    const SaveReply first = save(header("张三", {{"skfs_name", "月结"}}), {typed});
    ASSERT_EQ(first.msg, "");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // namecode is made of the pinyin initials of the name, so 张三 gives ZS; the remark marks the
    // record as added by the program.
    EXPECT_EQ(rows("select companyid,tablecode,name,namecode,linkman,phone,adr,startdate,updateop,remark "
                   "from aa_company"),
              QStringList{"1|KH0001|张三|ZS|王五|555|东路1号|" + today + "|管理员|[系统自动新增]"});
    // Each underscore in LIKE matches one character, so this checks the day and the shape hh:mm:ss
    // without depending on the moment of the save.
    EXPECT_EQ(value("select count(*) from aa_company where updatetime like '" + today + " __:__:__'"), "1");
    EXPECT_EQ(value("select companyid from ss_sale where saleid=1"), "1");
    EXPECT_EQ(rows("select goodsid,tablecode from ss_saledetail"), QStringList{"1|CP0001"});

    const SaveReply second = save(header("张三", {{"skfs_name", "月结"}}), {typed});
    ASSERT_EQ(second.msg, "");
    // A second record in one of these lists would mean that the name was typed again but not
    // found.
    EXPECT_EQ(rows("select companyid from aa_company"), QStringList{"1"});
    EXPECT_EQ(rows("select goodsid,tablecode,name from aa_goods"), QStringList{"1|CP0001|x"});
    EXPECT_EQ(rows("select name from aa_unit"), QStringList{"只"});
    EXPECT_EQ(rows("select name from aa_chargetype"), QStringList{"月结"});
    EXPECT_EQ(value("select companyid from ss_sale where saleid=2"), "1");
    EXPECT_EQ(rows("select goodsid,tablecode from ss_saledetail where saleid=2"), QStringList{"1|CP0001"});
    EXPECT_TRUE(errorLog("B_10008").isEmpty());
}

// An apostrophe ends a text literal in SQL, so the name has to survive both the insert and the
// later lookup. Both notes must point to customer 1.
TEST_F(LearnTest, CustomerNameWithApostropheIsFoundAgain) {
    save(header("O'Brien & 子"), {row("", "x")});
    save(header("O'Brien & 子"), {row("", "x")});
    EXPECT_EQ(rows("select name from aa_company"), QStringList{"O'Brien & 子"});
    EXPECT_EQ(rows("select distinct companyid from ss_sale"), QStringList{"1"});
}

TEST_F(LearnTest, ProductsAreFoundByCodeOrNameOrCreatedOnce) {
    exec("insert into aa_goods(goodsid,tablecode,name) values(7,'CP0007','旧名')");
    // The key counter has to match the product inserted by hand, so that the next new product gets
    // 8.
    exec("insert into xt_tablekey(tablename,maxkey) values('aa_goods',7)");
    // The five rows in turn: cp0007 finds product 7 despite the lower case, 新货 is created as 8
    // with a generated code, the second 新货 is found by name, Z9 is created as 9 under the typed
    // code, and the second Z9 is found by its code although its name differs.
    const SaveReply r = save(header("甲"), {row("cp0007", "新名"), row("", "新货", {{"d_remark", "急"}}),
                                            row("", "新货"), row("Z9", "编码货"), row("Z9", "另一名")});
    ASSERT_EQ(r.msg, "");
    EXPECT_EQ(rows("select goodsid,tablecode,name from ss_saledetail order by saledetailid"),
              (QStringList{"7|CP0007|新名", "8|CP0008|新货", "8|CP0008|新货", "9|Z9|编码货", "9|Z9|另一名"}));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // A match leaves the product as it was: 7 keeps 旧名, and only the note's row says 新名. The
    // remark of product 8 is the d_remark of the row that created it, followed by the marker.
    EXPECT_EQ(rows("select goodsid,tablecode,name,namecode,price,remark,startdate,updateop from aa_goods "
                   "order by goodsid"),
              (QStringList{"7|CP0007|旧名|<null>|<null>|<null>|<null>|<null>",
                           "8|CP0008|新货|XH|3.5|急[系统自动新增]|" + today + "|管理员",
                           "9|Z9|编码货|BMH|3.5|[系统自动新增]|" + today + "|管理员"}));
}

TEST_F(LearnTest, PickedProductIsNotLookedUpButItsCodeListNamesAreLearned) {
    // Key 42 is not in aa_goods. A row that already has a goodsid keeps it unchecked and no
    // product is created, but its unit is still learned.
    const SaveReply r = save(header("甲"), {row("P1", "挑选的", {{"goodsid", 42}, {"unit_name", "箱"}})});
    ASSERT_EQ(r.msg, "");
    EXPECT_EQ(value("select count(*) from aa_goods"), "0");
    EXPECT_EQ(rows("select goodsid,tablecode from ss_saledetail"), QStringList{"42|P1"});
    EXPECT_EQ(rows("select unitid,name,namecode from aa_unit"), QStringList{"1|箱|X"});
}

TEST_F(LearnTest, CodeListNamesAreAddedOnceAndEmptyOnesSkipped) {
    const Fields more{{"shph_name", "批1"}, {"jhfs_name", "自提"}, {"shch_name", ""}, {"skfs_name", "现金"}};
    const Fields rowNames{{"texture_name", "钢"},       {"parea_name", "上海"},     {"unit_name", "个"},
                          {"brand_name", "牌"},         {"color_name", "红"},       {"store_name", "一号库"},
                          {"packingtype_name", "箱装"}, {"approvalno_name", "批准"}};
    // Each row name is met four times, in two rows of two saves, and each header name twice, so
    // both a repeat inside one note and one in a later note have to find the first entry.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(save(header("甲", more), {row("A", "a", rowNames), row("B", "b", rowNames)}).msg, "");
    const QStringList lists = {"aa_batchno", "aa_deliverytype", "aa_carno",       "aa_chargetype",
                               "aa_texture", "aa_parea",        "aa_unit",        "aa_brand",
                               "aa_color",   "aa_store",        "aa_packingtype", "aa_approvalno"};
    QStringList names;
    // Joining with commas makes a duplicate visible: a second entry would read "aa_batchno:批1,批1".
    for (const QString& list : lists)
        names << list + ":" + rows("select name from " + list).join(",");
    EXPECT_EQ(names,
              (QStringList{"aa_batchno:批1", "aa_deliverytype:自提", "aa_carno:", "aa_chargetype:现金",
                           "aa_texture:钢", "aa_parea:上海", "aa_unit:个", "aa_brand:牌", "aa_color:红",
                           "aa_store:一号库", "aa_packingtype:箱装", "aa_approvalno:批准"}));
}

TEST_F(LearnTest, SyncOnRefreshesTheCustomerWithTheNotesContactEmptyOnesIncluded) {
    exec("insert into aa_company(companyid,tablecode,name,linkman,phone,adr) "
         "values(5,'K5','老客户','赵','999','西')");
    sync_customerdata = true;
    // The customer is given by key, as if picked from the list, and the phone is empty on purpose:
    // with the refresh on, the empty text has to replace 999.
    const Fields picked = header("老客户", {{"phone", ""}, {"companyid", 5}});
    ASSERT_EQ(save(picked, {row("", "x")}).msg, "");
    EXPECT_EQ(rows("select linkman,phone,adr,updateop from aa_company where companyid=5"),
              QStringList{"王五||东路1号|管理员"});
    // This header has no companyid, so the customer is found by name; the refresh has to reach a
    // customer found that way as well.
    ASSERT_EQ(save(header("老客户", {{"linkman", "钱"}}), {row("", "x")}).msg, "");
    EXPECT_EQ(value("select linkman from aa_company where companyid=5"), "钱");
    EXPECT_EQ(value("select companyid from ss_sale where saleid=2"), "5");
}

TEST_F(LearnTest, SyncOffLeavesAPickedCustomerAlone) {
    exec("insert into aa_company(companyid,tablecode,name,linkman,phone,adr) "
         "values(5,'K5','老客户','赵','999','西')");
    const Fields picked = header("老客户", {{"companyid", 5}});
    // All columns are compared, so even a changed updateop or update time would show.
    const QStringList before = rows("select * from aa_company");
    ASSERT_EQ(save(picked, {row("", "x")}).msg, "");
    EXPECT_EQ(rows("select * from aa_company"), before);
}

TEST_F(LearnTest, AFailingStepUndoesOnlyThatRecordsLearningAndIsLogged) {
    // The trigger makes the database refuse one product by name, which breaks the learning of the
    // second row in the middle.
    exec("create trigger refuse_goods before insert on aa_goods when new.name='坏' "
         "begin select raise(abort,'goods refused'); end");
    const SaveReply r =
        save(header("甲"), {row("", "好", {{"unit_name", "个"}}), row("", "坏", {{"unit_name", "桶"}})});
    ASSERT_EQ(r.msg, "");
    // The refused row stays in the note with its typed name and unit, but without a product key or
    // code.
    EXPECT_EQ(rows("select name,goodsid,tablecode,unit_name from ss_saledetail order by saledetailid"),
              (QStringList{"好|1|CP0001|个", "坏|<null>||桶"}));
    EXPECT_EQ(rows("select name from aa_goods"), QStringList{"好"});
    // The counter stands at 1, so the refused product uses up no key. The unit 桶 is missing below
    // for the same reason: it belongs to the undone row, while 个 from the good row stays.
    EXPECT_EQ(value("select maxkey from xt_tablekey where tablename='aa_goods'"), "1");
    EXPECT_EQ(rows("select name from aa_unit"), QStringList{"个"});
    EXPECT_EQ(value("select companyid from ss_sale"), "1");
    const QStringList log = errorLog("B_10008");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("goods refused"));
}

TEST_F(LearnTest, NoCustomerNumberMeansNoCustomerButTheNoteIsSaved) {
    // Without this row no customer number can be made. The customer step then fails on its own:
    // the note keeps companyid 0, one error is logged, and the product of the row is still created
    // as 1.
    exec("delete from xt_billconfig where billconfigid=2");
    const SaveReply r = save(header("无编号"), {row("A", "a")});
    ASSERT_EQ(r.msg, "");
    EXPECT_EQ(value("select count(*) from aa_company"), "0");
    EXPECT_EQ(value("select companyid from ss_sale"), "0");
    EXPECT_EQ(value("select goodsid from ss_saledetail"), "1");
    EXPECT_EQ(errorLog("B_10008").size(), 1);
}

TEST_F(LearnTest, ARolledBackSaveLeavesNoLearnedDataOrKeys) {
    // Here the trigger refuses a row of the note itself, not a product, so the save as a whole
    // fails after the first row has been accepted.
    exec("create trigger kill_row before insert on ss_saledetail when new.name='boom' "
         "begin select raise(abort,'row refused'); end");
    // Comparing whole dumps covers the note, the new customer, the batch name and the key counters
    // at once.
    const QStringList before = dump();
    const SaveReply r = save(header("新客户", {{"shph_name", "批"}}), {row("", "a"), row("", "boom")});
    EXPECT_EQ(r.msg, "保存失败！");
    EXPECT_EQ(dump(), before);
}

TEST_F(LearnTest, OneRecordIsLearnedOnTheCallersConnection) {
    // No follow-up step is passed, so the save alone must create no customer, as the count below
    // confirms.
    ASSERT_EQ(
        ExecuteSaveRequest(NewNoteRequest(header("李四", {{"jhfs_name", "送货"}}), {row("", "x")}, "N")).msg,
        "");
    EXPECT_EQ(value("select count(*) from aa_company"), "0");
    auto c = ConnectionPool->open(DataPoolName);
    // The caller owns the transaction: both calls work on its connection, and their results last
    // only through the commit. Between them they cover the customer and delivery type of the
    // header and the product of the row.
    db::Transaction t(*c);
    LearnMasterDataFromBill(*c, 0, 1);
    LearnMasterDataFromBill(*c, 1, 1);
    t.commit();
    EXPECT_EQ(rows("select b.companyid,a.name from aa_company a join ss_sale b on a.companyid=b.companyid"),
              QStringList{"1|李四"});
    EXPECT_EQ(rows("select d.goodsid,g.name from ss_saledetail d join aa_goods g on g.goodsid=d.goodsid"),
              QStringList{"1|x"});
    EXPECT_EQ(rows("select name from aa_deliverytype"), QStringList{"送货"});
}

} // namespace
