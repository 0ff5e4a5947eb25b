/*
 * Follows a note from the editor's input to the database. BuildNoteSaveRequest compares the
 * header, totals and rows with what was stored and returns a JSON request, or nothing when there
 * is no change; RunNoteSaveRequest carries it out and reports a message and a key. The rows come
 * from a table that is computed on each post, so it must be loaded through loadRows before a row
 * is added or edited. Header totals do not follow the rows on their own: a test sets them or sums
 * them with SumNoteRows.
 */
#include "note/NoteSaveRequest.h"
#include "NoteFixture.h"
#include "core/LoadQuery.h"
#include "note/NoteRowTable.h"
#include "platform/db/MemTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

class NoteSaveRequestTest : public kvxtest::NoteFixture {
protected:
    // Not called rows, because such a member would hide the fixture's rows(), which the tests use
    // to query the database.
    db::MemTable rowsTable;

    void loadRows(int saleId) {
        LoadQuery(rowsTable, QueryMode::AllRows, "ss_saledetail a", "*", "saledetailid asc", 1,
                  SqlText::equals("saleid", saleId));
        // Set after the load, so the hook works on rows posted from here on, as when a note is
        // edited.
        rowsTable.setBeforePost([this](db::MemTable& r) {
            ComputeNoteRow(r, settings);
            return true;
        });
    }
    void addRow(const QString& name, double qty, double price) {
        rowsTable.append();
        rowsTable.setValue("goodsid", 0);
        rowsTable.setValue("name", name);
        rowsTable.setValue("qty", qty);
        rowsTable.setValue("price", price);
        rowsTable.setValue("disc", 1);
        ASSERT_TRUE(rowsTable.post());
    }
    // The total is set by hand and must agree with the rows a test adds; 2 * 6.25 makes the 12.5
    // given here.
    static NoteSaveInput newNote(const QString& customer) {
        NoteSaveInput in;
        in.header.billdate = QDate(2025, 3, 1);
        in.header.setText(u"kh_name", customer);
        in.totals[TotalAmountIndex] = 12.5;
        return in;
    }
    // The stored note 7 as the editor loads it, unchanged.
    NoteSaveInput storedNote() {
        storeNote(7, "SH-007");
        db::MemTable master;
        LoadQuery(master, QueryMode::AllRows, SaleJoinFrom, SaleJoinFields, "saleid asc", 1,
                  SqlText::equals("saleid", 7));
        StoredNote stored;
        EXPECT_TRUE(ReadStoredNote(master, stored));
        NoteSaveInput in;
        in.billMode = 1;
        in.saleId = 7;
        in.header = stored.header;
        in.totals = stored.totals;
        // The state the request is compared with. The header and totals above are copies of it, so
        // whatever a test then changes in them is the difference to be saved.
        in.stored = stored;
        loadRows(7);
        return in;
    }
};

TEST_F(NoteSaveRequestTest, ANewNoteNamesOnlyTheTextsItHas) {
    loadRows(0);
    addRow("螺丝", 2, 6.25);
    const auto request = BuildNoteSaveRequest(newNote("O'Brien五金"), rowsTable);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value("updateflag").toString(), "1");
    // Only texts that have a value are named, so linkman is missing here and is null in the stored
    // note below.
    EXPECT_EQ(
        request->value("m_fldname").toString(),
        "billsource,billdate,op_name,billtype,companyid,kh_name,totalqty,totalmarea,totalweight,totaltaxamt,"
        "totalamt,totalcostamt,totalprofit,m_t_fuserdef1,m_t_fuserdef2,m_t_fuserdef3,cnamt,f1,j1,y1,s1,b1,q1,"
        "w1,sw1,bw1,qw1,yy1,sy1,by1,qy1");
    // The values run parallel to the names in m_fldname: 1 is billdate, 5 kh_name, 10 totalamt and
    // 16 cnamt.
    const QJsonArray values = request->value("m_content").toArray();
    EXPECT_EQ(values.at(1).toString(), "2025-03-01");
    EXPECT_EQ(values.at(2).toString(), "管理员");
    EXPECT_EQ(values.at(5).toString(), "O'Brien五金");
    EXPECT_EQ(values.at(10).toDouble(), 12.5);
    EXPECT_EQ(values.at(16).toString(), "壹拾贰元伍角");
    // A new note has no key yet; the one it gets comes back in the result of the save.
    EXPECT_EQ(request->value("m_pkid").toDouble(), 0);
    EXPECT_EQ(request->value("m_billid").toString(), "4");
    EXPECT_EQ(request->value("insertcnt0").toInt(), 1);

    const NoteSaveResult saved = RunNoteSaveRequest(*request);
    EXPECT_EQ(saved.message, "");
    EXPECT_EQ(rows("select saleid,kh_name,totalamt,cnamt,linkman from ss_sale"),
              QStringList{QString::number(saved.key) + "|O'Brien五金|12.5|壹拾贰元伍角|<null>"});
    EXPECT_EQ(rows("select name,qty,amt from ss_saledetail"), QStringList{"螺丝|2.0|12.5"});
}

TEST_F(NoteSaveRequestTest, AnUnchangedStoredNoteHasNothingToSave) {
    const NoteSaveInput in = storedNote();
    EXPECT_FALSE(BuildNoteSaveRequest(in, rowsTable));
}

TEST_F(NoteSaveRequestTest, AStoredNoteSendsOnlyWhatChanged) {
    NoteSaveInput in = storedNote();
    in.header.setText(u"phone", "666");
    in.header.billdate = QDate(2025, 3, 4);
    auto request = BuildNoteSaveRequest(in, rowsTable);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value("updateflag").toString(), "2");
    // For a stored note the content is an object of changed fields, not the parallel lists of a
    // new one. No row was touched, so editcnt0 is 0.
    EXPECT_EQ(request->value("m_content").toObject(),
              (QJsonObject{{"phone", "666"}, {"billdate", "2025-03-04"}}));
    EXPECT_EQ(request->value("editcnt0").toInt(), 0);
    EXPECT_EQ(request->value("m_pkid").toDouble(), 7);

    in.header.setText(u"phone", "");
    request = BuildNoteSaveRequest(in, rowsTable);
    EXPECT_EQ(request->value("m_content").toObject().value("phone").toString(), "");
}

TEST_F(NoteSaveRequestTest, ARowChangeAloneKeepsTheHeaderAndAChangedAmountCarriesItsTexts) {
    NoteSaveInput in = storedNote();
    rowsTable.first();
    rowsTable.edit();
    // The post computes the row again, 4 * 2.5 = 10, but in.totals still holds the stored sums.
    // The first request therefore has a row to edit and no header change.
    rowsTable.setValue("qty", 4);
    ASSERT_TRUE(rowsTable.post());
    auto request = BuildNoteSaveRequest(in, rowsTable);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value("updateflag").toString(), "0");
    EXPECT_EQ(request->value("m_content").toString(), "");
    EXPECT_EQ(request->value("editcnt0").toInt(), 1);

    in.totals = SumNoteRows(rowsTable);
    request = BuildNoteSaveRequest(in, rowsTable);
    const QJsonObject set = request->value("m_content").toObject();
    EXPECT_EQ(set.value("totalqty").toDouble(), 4);
    EXPECT_EQ(set.value("totalamt").toDouble(), 10);
    EXPECT_EQ(set.value("cnamt").toString(), "壹拾元整");
    for (const char* digit :
         {"f1", "j1", "y1", "s1", "b1", "q1", "w1", "sw1", "bw1", "qw1", "yy1", "sy1", "by1", "qy1"})
        EXPECT_TRUE(set.contains(digit)) << digit;
    EXPECT_EQ(set.value("totalprofit").toDouble(), 10);
    // Three totals changed, quantity, amount and profit, and the changed amount brings its capital
    // text and all 14 digit columns, including those whose digit stayed the same.
    EXPECT_EQ(set.size(), 3 + 1 + 14);

    EXPECT_EQ(RunNoteSaveRequest(*request).message, "");
    // The phone was not part of the request, so it keeps its stored 555.
    EXPECT_EQ(rows("select totalqty,totalamt,cnamt,y1,s1,phone from ss_sale"),
              QStringList{"4.0|10.0|壹拾元整|0|1|555"});
    EXPECT_EQ(rows("select qty,amt from ss_saledetail"), QStringList{"4.0|10.0"});
}

TEST_F(NoteSaveRequestTest, AFailedSaveSaysSoAndStoresNothing) {
    loadRows(0);
    addRow("螺丝", 1, 1);
    const auto request = BuildNoteSaveRequest(newNote("张三"), rowsTable);
    // Dropped after the request is built, so the failure comes while saving, when the row has no
    // table to go to. The header must not remain without its rows, so ss_sale has to stay empty.
    exec("drop table ss_saledetail");
    const NoteSaveResult r = RunNoteSaveRequest(*request);
    EXPECT_EQ(r.message, "保存失败！");
    EXPECT_EQ(r.key, 0);
    EXPECT_EQ(value("select count(*) from ss_sale"), "0");
    // The table still counts its rows as unsaved, so the entered data is not lost with the failed
    // save.
    EXPECT_TRUE(rowsTable.hasChanges());
}

} // namespace
