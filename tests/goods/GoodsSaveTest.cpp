/*
 * Carries the values of a goods form through request building and execution into aa_goods and
 * aa_goodsprice, then reads the tables back with plain SQL. Key 0 asks for an insert; an update
 * also passes the values read beforehand, so the request can hold just the difference. Customer
 * prices travel in the same request as the pending changes of a MemTable. The clamping of numbers
 * is checked by itself, without a save.
 */
#include "goods/GoodsSave.h"

#include "core/AppGlobals.h"
#include "masterdata/MasterDataFixture.h"
#include "platform/db/MemTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The apostrophe in the operator's name would end an SQL literal if it were pasted in unescaped,
// so a save with this stamp also tests the quoting.
const SaveStamp GoodsStamp{QDateTime(QDate(2026, 3, 19), QTime(12, 36)), QStringLiteral("O'Brien")};

class GoodsSave : public kvxtest::MasterDataTest {
protected:
    void addGoods(qint64 id, const QString& code, const QString& name) {
        data().execute("insert into aa_goods(goodsid,tablecode,name,goodstypeid,price,useflag) "
                       "values(?,?,?,0,0,0)",
                       {id, code, name});
        // Keeps the key counter at or above the highest id put in by hand: adding 2 and then 1
        // leaves it at 2. The upsert relies on tablename being unique in xt_tablekey.
        data().execute("insert into xt_tablekey(tablename,maxkey) values('aa_goods',?) "
                       "on conflict(tablename) do update set maxkey=max(maxkey,excluded.maxkey)",
                       {id});
    }
    // The prices are loaded and left unedited, so a save through this helper concerns the goods
    // row alone. An insert can leave out the stored values.
    GoodsSaveResult save(qint64 id, const GoodsValues& boxes, const GoodsValues& stored = {}) {
        db::MemTable prices;
        LoadGoodsPrices(prices, id);
        return RunGoodsSaveRequest(BuildGoodsSaveRequest(id, boxes, stored, GoodsStamp, prices));
    }
    // The column name is pasted into the statement because a bound parameter can stand for a value
    // but not for a name; the id is bound.
    QVariant stored(qint64 id, const char* column) {
        return scalar(QStringLiteral("select %1 from aa_goods where goodsid=?").arg(column), {id});
    }
    static GoodsValues named(const QString& name, const QString& code = {}) {
        GoodsValues v;
        v.texts.insert("name", name);
        v.texts.insert("tablecode", code);
        return v;
    }
};

TEST_F(GoodsSave, AnEmptyCodeIsNumberedAlsoWhenAStoredGoodsHasNoCode) {
    // The stored empty code must neither count as a duplicate of the new empty one nor upset the
    // numbering, which starts at CP0001 and goes on with CP0002.
    addGoods(1, "", "无编号");
    const GoodsSaveResult r = save(0, named("新产品"));
    ASSERT_EQ(r.message, "");
    EXPECT_EQ(stored(r.key, "tablecode").toString(), "CP0001");
    const GoodsSaveResult second = save(0, named("再一个"));
    ASSERT_EQ(second.message, "");
    EXPECT_EQ(stored(second.key, "tablecode").toString(), "CP0002");
}

TEST_F(GoodsSave, AnInsertWritesItsTextsAsTypedAndLeavesEmptyOnesOut) {
    GoodsValues v = named("O'Neil \\ 100% 钢管", "A'1");
    v.texts.insert("goodsmodal", QString(100, QChar(u'长')));
    v.texts.insert("texture_name", "");
    v.numbers.insert("price", 12.5);
    v.numbers.insert("fuserdef15", -3);
    const GoodsSaveResult r = save(0, v);
    ASSERT_EQ(r.message, "");
    EXPECT_EQ(stored(r.key, "name").toString(), "O'Neil \\ 100% 钢管");
    EXPECT_EQ(stored(r.key, "tablecode").toString(), "A'1");
    EXPECT_EQ(stored(r.key, "goodsmodal").toString(), QString(100, QChar(u'长')));
    // An empty text is left out of the insert, so the column reads back as null and not as an
    // empty string.
    EXPECT_TRUE(stored(r.key, "texture_name").isNull());
    EXPECT_EQ(stored(r.key, "goodstypeid").toInt(), 0);
    // toInt() turns null into 0 as well, so the line above cannot tell a stored 0 from a missing
    // value; this check does.
    EXPECT_FALSE(stored(r.key, "goodstypeid").isNull());
    EXPECT_DOUBLE_EQ(stored(r.key, "price").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(stored(r.key, "fuserdef15").toDouble(), -3);
    EXPECT_EQ(stored(r.key, "useflag").toInt(), 0);
    EXPECT_EQ(stored(r.key, "startdate").toString(), "2026-03-19");
    EXPECT_EQ(stored(r.key, "updatetime").toString(), "2026-03-19 12:36:00");
    EXPECT_EQ(stored(r.key, "updateop").toString(), "O'Brien");
}

TEST_F(GoodsSave, ADuplicateCodeIsRefusedAndNothingIsStored) {
    addGoods(1, "CP0001", "甲");
    const GoodsSaveResult r = save(0, named("乙", "CP0001"));
    EXPECT_EQ(r.message, "产品编号重复！");
    EXPECT_EQ(r.key, 0);
    EXPECT_EQ(scalar("select count(*) from aa_goods").toInt(), 1);
}

TEST_F(GoodsSave, AnUpdateSetsOnlyTheChangedColumnsWithTimeAndOperator) {
    addGoods(1, "CP0001", "甲");
    addGoods(2, "CP0002", "乙");
    db::MemTable row;
    LoadGoodsRecord(row, 1);
    // The baseline for every request in this test. It is never refreshed, so later requests send
    // the name, price and flag again beside the code.
    const GoodsValues before = GoodsValuesOf(row);
    GoodsValues boxes = before;
    db::MemTable prices;
    LoadGoodsPrices(prices, 1);
    // nothing changed: only the stamp, and the unchanged code passes the duplicate test
    SaveRequest unchanged = BuildGoodsSaveRequest(1, boxes, before, GoodsStamp, prices);
    // QJsonObject returns its keys sorted, so the expected lists are alphabetical whatever order
    // the request was filled in.
    EXPECT_EQ(unchanged.value("m_content").toObject().keys(), QStringList({"updateop", "updatetime"}));
    EXPECT_EQ(unchanged.value("modalflag").toString(), "0");
    EXPECT_EQ(unchanged.value("billflag").toString(), "200");
    EXPECT_EQ(unchanged.value("updateflag").toString(), "2");
    EXPECT_EQ(RunGoodsSaveRequest(unchanged).message, "");
    EXPECT_EQ(stored(1, "updateop").toString(), "O'Brien");
    // a changed name and price; meanwhile somebody changed the remark, which the update keeps
    data().execute("update aa_goods set remark='别人改的' where goodsid=1");
    boxes.texts["name"] = "甲'改";
    boxes.numbers["price"] = 9.75;
    boxes.useflag = true;
    // The remark is the same in both value sets, so it is not sent, and the text written directly
    // to the table survives.
    SaveRequest changed = BuildGoodsSaveRequest(1, boxes, before, GoodsStamp, prices);
    EXPECT_EQ(changed.value("m_content").toObject().keys(),
              QStringList({"name", "price", "updateop", "updatetime", "useflag"}));
    EXPECT_EQ(RunGoodsSaveRequest(changed).message, "");
    EXPECT_EQ(stored(1, "name").toString(), "甲'改");
    EXPECT_DOUBLE_EQ(stored(1, "price").toDouble(), 9.75);
    EXPECT_EQ(stored(1, "useflag").toInt(), 1);
    EXPECT_EQ(stored(1, "remark").toString(), "别人改的");
    // another goods' code is refused; a free one passes
    boxes.texts["tablecode"] = "CP0002";
    EXPECT_EQ(RunGoodsSaveRequest(BuildGoodsSaveRequest(1, boxes, before, GoodsStamp, prices)).message,
              "产品编号重复！");
    boxes.texts["tablecode"] = "CP0009";
    EXPECT_EQ(RunGoodsSaveRequest(BuildGoodsSaveRequest(1, boxes, before, GoodsStamp, prices)).message, "");
    EXPECT_EQ(stored(1, "tablecode").toString(), "CP0009");
}

TEST_F(GoodsSave, CustomerPricesAreTheDetailChangeSetOfTheGoods) {
    addCustomer(5, "KH0005", "华东");
    addCustomer(6, "KH0006", "华南");
    addGoods(1, "CP0001", "甲");
    data().execute("insert into aa_goodsprice(goodspriceid,goodsid,companyid,price,remark) values"
                   "(1,1,5,3.5,'旧'),(2,1,6,4,'删')");
    data().execute("insert into xt_tablekey(tablename,maxkey) values('aa_goodsprice',2)");
    db::MemTable row;
    LoadGoodsRecord(row, 1);
    db::MemTable prices;
    LoadGoodsPrices(prices, 1);
    ASSERT_EQ(prices.rowCount(), 2);
    prices.first();
    EXPECT_EQ(prices.text("by_companyname"), "华东");
    prices.edit();
    prices.setValue("price", 3.25);
    ASSERT_TRUE(prices.post());
    prices.next();
    // Customer 6 loses one price here and gets another below, so a single request carries an edit,
    // a deletion and an insertion.
    prices.remove();
    prices.append();
    prices.setValue("companyid", 6);
    // A number this small is commonly written with an exponent, so it shows whether the price
    // survives the request's way of passing numbers.
    prices.setValue("price", 0.0000000001);
    prices.setValue("remark", "新%");
    ASSERT_TRUE(prices.post());
    const GoodsValues v = GoodsValuesOf(row);
    // Passing the same values twice leaves the goods row with nothing but its stamp to write; the
    // other changes come from the price table.
    EXPECT_EQ(RunGoodsSaveRequest(BuildGoodsSaveRequest(1, v, v, GoodsStamp, prices)).message, "");
    EXPECT_DOUBLE_EQ(scalar("select price from aa_goodsprice where goodspriceid=1").toDouble(), 3.25);
    EXPECT_EQ(scalar("select count(*) from aa_goodsprice where goodspriceid=2").toInt(), 0);
    // The appended row was not given a goodsid above; it has to end up with that of the goods
    // being saved.
    EXPECT_EQ(scalar("select goodsid from aa_goodsprice where remark='新%'").toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar("select price from aa_goodsprice where remark='新%'").toDouble(), 1e-10);
}

TEST_F(GoodsSave, ClampingTakesNegativesAndNonNumbersToZeroUnlessAllowed) {
    struct Case {
        double value;
        bool allowed;
        double kept;
    };
    // NaN becomes 0 even where negatives are allowed. The allowed flag matters just for numbers
    // below zero: -5 is kept with it and becomes 0 without it.
    const Case cases[] = {
        {-5, false, 0}, {-5, true, -5}, {3, false, 3}, {std::nan(""), true, 0}, {0, false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampedValue(c.value, c.allowed), c.kept) << c.value << " " << c.allowed;
    // The comparison covers the order too. fuserdef15, which the insert test stores as -3, is not
    // among these columns.
    EXPECT_EQ(ClampedGoodsColumns(), QStringList({"price", "price2", "price3", "price4", "price5", "price6",
                                                  "weight", "width", "height"}));
}

} // namespace
