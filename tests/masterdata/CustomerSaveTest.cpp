/*
 * Calls the customer insert and update directly, without a dialog, and checks the returned
 * message, the stored row and the table handed back. An empty message means success; a refusal
 * comes back as text. An update receives the new values along with those stored before and writes
 * their difference, so the tests keep a copy that matches the seeded row.
 */
#include "masterdata/CustomerSave.h"

#include "MasterDataFixture.h"
#include "platform/db/MemTable.h"

namespace {

using kvxtest::MasterDataTest;

// A fixed time and operator let the tests compare the stored stamp exactly.
const SaveStamp Stamp{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), QStringLiteral("张三")};

// The other values keep their defaults; an empty code asks the insert to make a number.
CustomerValues named(const QString& name, const QString& code = {}) {
    CustomerValues v;
    v.name = name;
    v.tablecode = code;
    return v;
}

// Keeps the order of the columns, so the comparisons check that too.
QStringList columnsOf(const ColumnValues& values) {
    QStringList out;
    for (const ColumnValue& v : values)
        out << v.column;
    return out;
}

class CustomerSave : public MasterDataTest {};

TEST_F(CustomerSave, ANameAloneGetsTheNextNumberDiscountOneAndToday) {
    db::MemTable stored;
    EXPECT_EQ(InsertCustomer(named("华东五金"), Stamp, stored), "");
    EXPECT_EQ(InsertCustomer(named("华南五金"), Stamp, stored), "");
    // The same table served both inserts and holds only the customer saved last.
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.text("tablecode"), "KH0002");
    EXPECT_EQ(stored.text("name"), "华南五金");
    EXPECT_DOUBLE_EQ(stored.number("disc"), 1);
    EXPECT_EQ(stored.integer("useprice"), 0);
    EXPECT_FALSE(stored.boolean("useflag"));
    EXPECT_EQ(stored.text("startdate"), "2024-05-06");
    EXPECT_EQ(stored.text("updatetime"), "2024-05-06 07:08:09");
    EXPECT_EQ(stored.text("updateop"), "张三");
    EXPECT_TRUE(stored.hasField("by_companytype"));
    EXPECT_TRUE(stored.isNull("companytypeid"));
    EXPECT_TRUE(stored.isNull("phone")); // empty boxes are not written
}

TEST_F(CustomerSave, ADuplicateCodeIsRefusedAndNothingStored) {
    addCustomer(1, "KH0001", "甲");
    addCustomer(2, "", "乙");
    db::MemTable stored;
    // The codes differ in case only and still count as the same.
    EXPECT_EQ(InsertCustomer(named("丙", "kh0001"), Stamp, stored), "客户编号重复！");
    // an empty code box while a customer's code is the empty text
    EXPECT_EQ(InsertCustomer(named("丙"), Stamp, stored), "客户编号重复！");
    EXPECT_EQ(count("1=1"), 2);
    // A refusal leaves the table unopened, so a caller has no row to merge.
    EXPECT_FALSE(stored.isActive());
}

TEST_F(CustomerSave, ANumberTheNumberingMadeIsNeverAStoredCode) {
    // "00a9" sorts above "0010" as text, but a serial with a letter is none
    addCustomer(1, "KH0010", "甲");
    addCustomer(2, "KH00a9", "乙");
    db::MemTable stored;
    EXPECT_EQ(InsertCustomer(named("丙"), Stamp, stored), "");
    // The highest serial made of digits alone is 0010, so the next is 0011.
    EXPECT_EQ(stored.text("tablecode"), "KH0011");
    EXPECT_EQ(count("tablecode=?", {"KH0010"}), 1);
    EXPECT_EQ(count("1=1"), 3);
}

TEST_F(CustomerSave, TextsAreStoredAsTyped) {
    CustomerValues v = named("O'Neil \\ 100% _x_ \"引号\"", "A'1");
    // 255 characters take 765 bytes in UTF-8, so the text comes back whole only if the length is
    // counted in characters.
    v.remark = QString(255, QChar(u'备'));
    v.adr = "--'; drop table aa_company; --";
    db::MemTable stored;
    ASSERT_EQ(InsertCustomer(v, Stamp, stored), "");
    EXPECT_EQ(scalar("select name from aa_company where tablecode=?", {"A'1"}).toString(), v.name);
    EXPECT_EQ(scalar("select adr from aa_company where tablecode=?", {"A'1"}).toString(), v.adr);
    EXPECT_EQ(scalar("select remark from aa_company where tablecode=?", {"A'1"}).toString(), v.remark);
    // the same code again, with its quote
    EXPECT_EQ(InsertCustomer(named("x", "A'1"), Stamp, stored), "客户编号重复！");
}

TEST_F(CustomerSave, AnUpdateWritesTheChangedColumnsOnly) {
    addCustomer(5, "KH0005", "甲", {{"phone", "123"}, {"remark", "旧"}, {"companytypeid", 3}});
    CustomerValues stored = named("甲", "KH0005");
    stored.phone = "123";
    stored.remark = "旧";
    stored.companytypeid = 3;
    CustomerValues boxes = stored;
    boxes.remark = "新";
    // One changed box writes one column, and the time and operator go along with it.
    EXPECT_EQ(columnsOf(CustomerUpdateColumns(boxes, stored, Stamp)),
              (QStringList{"remark", "updatetime", "updateop"}));
    boxes.companytypeid = 0;
    boxes.phone.clear();
    const ColumnValues changes = CustomerUpdateColumns(boxes, stored, Stamp);
    // The columns come in a fixed order, not in the order the boxes were changed above.
    EXPECT_EQ(columnsOf(changes),
              (QStringList{"phone", "companytypeid", "remark", "updatetime", "updateop"}));
    db::MemTable reread;
    ASSERT_EQ(UpdateCustomer(5, boxes, stored, Stamp, reread), "");
    // no category is NULL, as on insert; a cleared phone is stored empty
    EXPECT_TRUE(scalar("select companytypeid from aa_company where companyid=5").isNull());
    EXPECT_EQ(scalar("select phone from aa_company where companyid=5").toString(), "");
    EXPECT_EQ(scalar("select remark from aa_company where companyid=5").toString(), "新");
    EXPECT_EQ(reread.text("updateop"), "张三");
    EXPECT_EQ(reread.text("name"), "甲");
}

TEST_F(CustomerSave, AnUpdateToAnotherCustomersCodeIsRefused) {
    addCustomer(1, "KH0001", "甲");
    addCustomer(2, "KH0002", "乙");
    const CustomerValues stored = named("乙", "KH0002");
    db::MemTable reread;
    // Here the code does change, so it is tested against the other customers.
    EXPECT_EQ(UpdateCustomer(2, named("乙", "KH0001"), stored, Stamp, reread), "保存失败！该资料已存在！");
    // keeping the code tests no duplicate, even when another customer shares it
    data().execute("update aa_company set tablecode='KH0002' where companyid=1");
    EXPECT_EQ(UpdateCustomer(2, named("乙二", "KH0002"), stored, Stamp, reread), "");
    // No customer has id 9, so there is no row to update and the call reports that.
    EXPECT_EQ(UpdateCustomer(9, named("乙二", "KH0002"), stored, Stamp, reread), "保存失败！该资料不存在！");
}

} // namespace
