/*
 * Checks how AppendDetailChangeSet turns the change log of a MemTable into entries of a
 * SaveRequest, and how two helpers inspect and lock such a table. Inserted rows become a column
 * list with values, modified rows an object of values with key conditions, and deleted rows a key
 * condition. Counts are kept per detail table, while the entries of each sort are numbered through
 * the whole request. Rows are built in memory, and mergeChangeLog marks them as loaded, so that
 * later edits count as changes.
 */
#include "core/ChangeSet.h"
#include "core/ChangeSetEntries.h"
#include "core/DatasetRoutines.h"
#include "platform/db/MemTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using db::FieldType;
using db::MemTable;

namespace {

// A note-row table as the editor holds it: key first, a joined display column, and one field of each type.
void openRows(MemTable& t) {
    // The column lists expected below follow this field order.
    t.open({{"saledetailid", FieldType::Integer},
            {"saleid", FieldType::Integer},
            {"goodsid", FieldType::Integer},
            {"unitid", FieldType::Integer},
            {"name", FieldType::Text},
            {"by_typename", FieldType::Text},
            {"qty", FieldType::Number},
            {"barcodecnt", FieldType::Integer},
            {"producdate", FieldType::Date},
            {"stamp", FieldType::DateTime},
            {"flag", FieldType::Boolean}});
}

void addRow(MemTable& t, const QList<QPair<QString, QVariant>>& values) {
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_TRUE(t.append());
    for (const auto& [field, value] : values)
        t.setValue(field, value);
    ASSERT_TRUE(t.post());
}

// Rows 11 and 12 as loaded from the database.
void loadTwoRows(MemTable& t) {
    openRows(t);
    addRow(t,
           {{"saledetailid", 11}, {"saleid", 5}, {"goodsid", 3}, {"name", "甲"}, {"qty", 2}, {"flag", true}});
    addRow(t, {{"saledetailid", 12}, {"saleid", 5}, {"goodsid", 4}, {"name", "乙"}, {"qty", 1}});
    // Without this step both rows would still count as inserted, and edits to them would not
    // appear as changes.
    t.mergeChangeLog();
}

// QJsonDocument takes only an array or an object at the top, so the value is wrapped. Expected
// texts therefore carry one extra pair of brackets: the array [0] reads [[0]].
QByteArray json(const QJsonValue& v) {
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(ChangeSetTest, InsertedRowWritesItsNonNullFieldsByType) {
    MemTable t;
    openRows(t);
    addRow(t, {{"goodsid", 0},
               {"unitid", 7},
               {"name", "O'Neil\n"},
               {"by_typename", "显示"},
               {"qty", 0},
               {"barcodecnt", 0},
               {"producdate", QDate(2025, 3, 9)},
               {"stamp", QDateTime(QDate(2025, 3, 9), QTime(8, 5, 7))},
               {"flag", true}});
    SaveRequest r;
    AppendDetailChangeSet(t, r, 0, "ss_saledetail", "saledetailid");
    // saledetailid and saleid were never set and are left out as null, and by_typename is left out
    // although it has a value. goodsid 0 turns into null because it is a link, while qty and
    // barcodecnt keep their 0; the flag becomes 1.
    EXPECT_EQ(json(r.value("insertdata0")),
              QByteArray(R"([["goodsid,unitid,name,qty,barcodecnt,producdate,stamp,flag",)"
                         R"([null,7,"O'Neil\n",0,0,"2025-03-09","2025-03-09 08:05:07",1],)"
                         R"("saledetailid=0","","saledetailid"]])"));
    // Zero counts for edits and deletes are written, but no data entries go with them.
    EXPECT_EQ(r.keys(), (QStringList{"detailtbname0", "insertcnt0", "insertdata0", "editcnt0", "delcnt0"}));
    EXPECT_EQ(r.value("insertcnt0").toInt(), 1);
}

TEST(ChangeSetTest, ZeroLinksStayZeroOutsideNoteRows) {
    MemTable t;
    openRows(t);
    addRow(t, {{"goodsid", 0}});
    SaveRequest r;
    // The same goodsid 0 that a row of ss_saledetail sends as null stays 0 here, so the conversion
    // depends on the table name.
    AppendDetailChangeSet(t, r, 0, "aa_goodsprice", "goodspriceid");
    EXPECT_EQ(json(r.value("insertdata0").toArray().at(1)), QByteArray("[[0]]"));
}

TEST(ChangeSetTest, ModifiedRowWritesEveryValueAndEveryClearedField) {
    MemTable t;
    loadTwoRows(t);
    ASSERT_TRUE(t.moveTo(0));
    ASSERT_TRUE(t.edit());
    t.setValue("name", "");
    t.setValue("qty", QVariant());
    t.setValue("goodsid", 0);
    ASSERT_TRUE(t.post());
    SaveRequest r;
    AppendDetailChangeSet(t, r, 0, "ss_saledetail", "saledetailid");
    const QJsonArray e = r.value("editdata0").toArray();
    ASSERT_EQ(e.size(), 4);
    // The unchanged saleid and flag are sent along with the edits. Empty text stays "", while the
    // cleared qty and the zero link become null; fields that were null before and still are do not
    // appear.
    EXPECT_EQ(e.at(0).toObject(), (QJsonObject{{"saleid", 5},
                                               {"goodsid", QJsonValue::Null},
                                               {"name", ""},
                                               {"qty", QJsonValue::Null},
                                               {"flag", 1}}));
    EXPECT_EQ(e.at(1).toString(), "saledetailid=11");
    EXPECT_EQ(e.at(2).toString(), "saledetailid=0");
    EXPECT_EQ(e.at(3).toString(), "saledetailid=11");
    EXPECT_EQ(r.value("editcnt0").toInt(), 1);
    EXPECT_EQ(r.value("insertcnt0").toInt(), 0);
}

TEST(ChangeSetTest, InsertEditAndDeleteOfOneTableAreNumberedOverTheRequest) {
    MemTable rows;
    loadTwoRows(rows);
    ASSERT_TRUE(rows.moveTo(1));
    rows.remove();
    // Row 12 is gone by now, and index 0 is still row 11.
    ASSERT_TRUE(rows.moveTo(0));
    ASSERT_TRUE(rows.edit());
    rows.setValue("qty", 9);
    ASSERT_TRUE(rows.post());
    addRow(rows, {{"name", "丙"}});
    addRow(rows, {{"name", "丁"}});

    MemTable other;
    openRows(other);
    addRow(other, {{"name", "戊"}});

    SaveRequest r;
    AppendDetailChangeSet(rows, r, 0, "ss_saledetail", "saledetailid");
    AppendDetailChangeSet(other, r, 1, "ss_saledetail", "saledetailid");
    // The first table uses insertdata0 and insertdata1, so the single insert of the second becomes
    // insertdata2, although its count key is insertcnt1.
    EXPECT_EQ(r.keys(), (QStringList{"detailtbname0", "insertcnt0", "insertdata0", "insertdata1", "editcnt0",
                                     "editdata0", "delcnt0", "deldata0", "detailtbname1", "insertcnt1",
                                     "insertdata2", "editcnt1", "delcnt1"}));
    EXPECT_EQ(r.value("deldata0").toArray(), QJsonArray{"saledetailid=12"});
    EXPECT_EQ(r.value("insertdata2").toArray().at(1).toArray(), QJsonArray{"戊"});

    ClearDeltaFragments(r);
    // The entry numbers go back to 0 along with the fragments, so a request filled again starts at
    // entry 0.
    EXPECT_EQ(r.insertEntryNumber + r.editEntryNumber + r.deleteEntryNumber, 0);
    EXPECT_TRUE(r.fragments().inserts.isEmpty());
}

TEST(ChangeSetTest, UnchangedTableAddsZeroCountsAndNoEntries) {
    MemTable t;
    loadTwoRows(t);
    SaveRequest r;
    AppendDetailChangeSet(t, r, 0, "ss_saledetail", "saledetailid");
    EXPECT_EQ(r.toJson(),
              QByteArray(R"({"detailtbname0":"ss_saledetail","insertcnt0":0,"editcnt0":0,"delcnt0":0})"));
}

TEST(DatasetRoutinesTest, FindEmptyDetailRowNamesTheFirstEmptyRow) {
    MemTable t;
    openRows(t);
    addRow(t, {{"goodsid", 1}, {"name", "a"}});
    addRow(t, {{"goodsid", 0}, {"name", "b"}});
    addRow(t, {{"name", "c"}});
    addRow(t, {{"name", ""}});
    // Row numbers in the message start at 1. Row 2 holds goodsid 0, which counts as filled, so the
    // first empty one is row 3.
    EXPECT_EQ(FindEmptyDetailRow("产品明细", t, "goodsid"), "产品明细：第(3)行为空，请删除！");
    // Empty text counts as empty just like null, hence row 4.
    EXPECT_EQ(FindEmptyDetailRow("产品明细", t, "name"), "产品明细：第(4)行为空，请删除！");
    // An unknown field gives no message rather than an error.
    EXPECT_EQ(FindEmptyDetailRow("产品明细", t, "nosuch"), "");
    EXPECT_EQ(FindEmptyDetailRow("客户价格", t, "saleid"), "客户价格：第(1)行为空，请删除！");
    t.moveTo(2);
    t.remove();
    // Index 2 again, because the last row moved up when the one before it was removed.
    t.moveTo(2);
    t.remove();
    EXPECT_EQ(FindEmptyDetailRow("产品明细", t, "goodsid"), "");
}

TEST(DatasetRoutinesTest, SetFieldsReadOnlySetsEveryField) {
    MemTable t;
    openRows(t);
    SetFieldsReadOnly(t, true);
    for (int f = 0; f < t.fieldCount(); ++f)
        EXPECT_TRUE(t.field(f).readOnly);
    SetFieldsReadOnly(t, false);
    for (int f = 0; f < t.fieldCount(); ++f)
        EXPECT_FALSE(t.field(f).readOnly);
}
