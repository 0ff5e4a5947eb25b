/*
 * Sends save requests through ExecuteSaveRequest and compares the reply with what the database
 * then holds. Requests are built from a RequestHead and detail rows or from an edited MemTable; in
 * these tests updateFlag 1 stores a new header, 2 changes an existing one and 0 saves detail rows
 * alone. A successful save returns the header key and the number, assigns row keys, writes an
 * operation log where one is due and reports to the learner. A refused or failed save must leave
 * the database dump as it was, and a failure adds one line under B_10000.
 */
#include "core/SaveEngine.h"
#include "SaveFixture.h"
#include "core/ChangeSet.h"
#include "core/ChangeSetEntries.h"
#include "core/LoadQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"

#include <QDate>
#include <thread>

using namespace kvxtest;

namespace {

// Serial 1 gives SH, the eight digits of today's date and 0001.
QString todayNumber(int serial) {
    return "SH" + QDate::currentDate().toString("yyyyMMdd") + QString::number(serial).rightJustified(4, '0');
}

// Kind 0 stands for a header and 1 for a detail row, each with its key. The comparison lets whole
// call lists be checked, order included.
struct LearnCall {
    int kind;
    qint64 key;
    bool operator==(const LearnCall&) const = default;
};

// Records what it is told; with a connection it also writes a customer for each header.
class RecordingLearner : public SaveLearner {
public:
    // The learner keeps a reference, so the list must outlive it; the fixture owns the list. A
    // null writeTo means record only.
    RecordingLearner(QList<LearnCall>& calls, db::Connection* writeTo) : m_calls(calls), m_writeTo(writeTo) {}
    void learn(int kind, qint64 key) override {
        m_calls << LearnCall{kind, key};
        // Writing for the header alone gives one customer per save, with the header key as
        // companyid.
        if (m_writeTo && kind == 0)
            m_writeTo->execute("insert into aa_company(companyid,name) values(?,'learned')", {key});
    }

private:
    QList<LearnCall>& m_calls;
    db::Connection* m_writeTo;
};

class SaveEngineTest : public SaveFixture {
protected:
    QList<LearnCall> learned;
    // The hook captures the fixture and builds a new learner from the connection it is handed; the
    // learner belongs to whoever calls the hook.
    SaveLearningHook recorder(bool write = false) {
        return [this, write](db::Connection& c) {
            return std::make_unique<RecordingLearner>(learned, write ? &c : nullptr);
        };
    }

    // A stored note of three rows named a, b, c; returns its key.
    qint64 storeNote() {
        // In an empty database the header gets key 1 and the rows keys 1 to 3, which later tests
        // rely on. The number N-1 is given, so no serial is used up.
        const SaveReply r = ExecuteSaveRequest(
            NewNoteRequest(NoteHeader("客户甲"), {NoteRow("a"), NoteRow("b"), NoteRow("c")}, "N-1"));
        EXPECT_EQ(r.msg, "");
        return r.pkid;
    }
};

TEST_F(SaveEngineTest, NewNoteTakesNumberKeysAndWritesHeaderRowsAndLog) {
    const SaveReply r = ExecuteSaveRequest(
        NewNoteRequest(NoteHeader("客户甲"), {NoteRow("a", 2), NoteRow("b"), NoteRow("c")}), recorder());
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.pkid, 1);
    EXPECT_EQ(r.billCode, todayNumber(1));
    // The rows helper joins the columns of a record with | and shows null as <null>.
    EXPECT_EQ(rows("select saleid,billcode,kh_name,totalamt,billstate,printqty from ss_sale"),
              QStringList{"1|" + todayNumber(1) + "|客户甲|10.5|0|0"});
    EXPECT_EQ(rows("select saledetailid,saleid,name,qty,goodsid from ss_saledetail order by 1"),
              (QStringList{"1|1|a|2.0|<null>", "2|1|b|1.0|<null>", "3|1|c|1.0|<null>"}));
    EXPECT_EQ(rows("select logid,op_name,opcontent,billcode,billid,logflag from xt_log"),
              QStringList{"1|管理员|【新增】单据|" + todayNumber(1) + "|1|0"});
    EXPECT_EQ(value("select count(*) from xt_log where opdate like '____-__-__ __:__:__'"), "1");
    // The header is reported first, then the rows in request order with the keys they were given.
    EXPECT_EQ(learned, (QList<LearnCall>{{0, 1}, {1, 1}, {1, 2}, {1, 3}}));
}

TEST_F(SaveEngineTest, NumbersFollowOnAndAGivenNumberIsKept) {
    EXPECT_EQ(ExecuteSaveRequest(NewNoteRequest(NoteHeader("x"), {NoteRow("a")})).billCode, todayNumber(1));
    EXPECT_EQ(ExecuteSaveRequest(NewNoteRequest(NoteHeader("x"), {NoteRow("a")})).billCode, todayNumber(2));
    // A number that comes with the request is stored as typed instead of the next serial.
    const SaveReply given = ExecuteSaveRequest(NewNoteRequest(NoteHeader("x"), {NoteRow("a")}, "手写-7"));
    EXPECT_EQ(given.billCode, "手写-7");
    EXPECT_EQ(value("select billcode from ss_sale where saleid=" + QString::number(given.pkid)), "手写-7");
}

TEST_F(SaveEngineTest, EditWritesHeaderAndDeletesAddsAndChangesRowsInOneRequest) {
    const qint64 id = storeNote();
    RequestHead h;
    h.updateFlag = 2;
    h.pkId = id;
    h.billCode = "N-1";
    h.master = {{"phone", "123"}, {"kh_name", "客户乙"}};
    SaveRequest req = MakeRequest(h);
    // The three lists are inserts, edits and deletes: d and e are new, row 3 is changed and row 1
    // is deleted.
    AddDetailRows(req, 0, "ss_saledetail", "saledetailid",
                  {{NoteRow("d"), NoteRow("e")}, {{3, {{"name", "c2"}, {"qty", 5}}}}, {1}});
    const SaveReply r = ExecuteSaveRequest(req, recorder());
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.pkid, id);
    EXPECT_EQ(rows("select kh_name,phone,op_name from ss_sale"), QStringList{"客户乙|123|管理员"});
    // Row 2 was not part of the request and stays as it was. New rows continue after key 3, so the
    // freed key 1 is not used again.
    EXPECT_EQ(rows("select saledetailid,saleid,name,qty from ss_saledetail order by 1"),
              (QStringList{"2|1|b|1.0", "3|1|c2|5.0", "4|1|d|1.0", "5|1|e|1.0"}));
    EXPECT_EQ(value("select opcontent from xt_log order by logid desc"),
              "【修改】主单据、【删除】明细、【新增】明细、【修改】明细");
    // Inserted rows come before changed ones, and the deleted row 1 is not reported.
    EXPECT_EQ(learned, (QList<LearnCall>{{0, id}, {1, 4}, {1, 5}, {1, 3}}));
}

TEST_F(SaveEngineTest, RowsOnlySaveLeavesTheHeaderAndLogsTheRowChanges) {
    const qint64 id = storeNote();
    RequestHead h;
    h.updateFlag = 0;
    h.pkId = id;
    h.billCode = "N-1";
    SaveRequest req = MakeRequest(h);
    AddDetailRows(req, 0, "ss_saledetail", "saledetailid", {{NoteRow("d")}, {}, {}});
    // Taken before the save, so that any write to the header would show, even to a column no other
    // check reads.
    const QStringList headerBefore = rows("select * from ss_sale");
    const SaveReply r = ExecuteSaveRequest(req, recorder());
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.pkid, id);
    EXPECT_EQ(rows("select * from ss_sale"), headerBefore);
    // The new row gets its saleid from pkId, since no header is written that could supply it.
    EXPECT_EQ(rows("select saleid,name from ss_saledetail where saledetailid=4"), QStringList{"1|d"});
    EXPECT_EQ(rows("select opcontent,billcode,billid from xt_log order by logid desc limit 1"),
              QStringList{"【新增】明细|N-1|1"});
    EXPECT_EQ(learned, (QList<LearnCall>{{1, 4}}));
}

TEST_F(SaveEngineTest, SettingsSaveNumbersEntriesOverBothTablesAndLogsOnlyAChange) {
    RequestHead h;
    h.billFlag = "100";
    h.updateFlag = 0;
    // With neither table nor key name there is no header, only the two detail tables.
    h.table = "";
    h.pkName = "";
    h.billId = "0";
    h.detailTables = 2;
    SaveRequest req = MakeRequest(h);
    AddDetailRows(req, 0, "xt_accountset", "accountsetid", {{}, {{99, {{"cfgvalues", "6"}}}}, {}});
    AddDetailRows(req, 1, "xt_billconfig", "billconfigid", {{}, {{4, {{"billmark", "DN"}}}}, {}});
    // The single edit of the second table is editdata1, since entries are numbered across tables.
    EXPECT_TRUE(req.contains("editdata0") && req.contains("editdata1") && !req.contains("editdata2"));
    EXPECT_EQ(ExecuteSaveRequest(req).msg, "");
    EXPECT_EQ(value("select cfgvalues from xt_accountset where accountsetid=99"), "6");
    EXPECT_EQ(value("select billmark from xt_billconfig where billconfigid=4"), "DN");
    EXPECT_EQ(rows("select opcontent,logflag from xt_log"), QStringList{"【修改】系统设置、编号设置|100"});

    // The same head without any row changes still succeeds but adds no log entry, so the count
    // stays at 1.
    SaveRequest unchanged = MakeRequest(h);
    AddDetailRows(unchanged, 0, "xt_accountset", "accountsetid", {});
    AddDetailRows(unchanged, 1, "xt_billconfig", "billconfigid", {});
    const SaveReply r = ExecuteSaveRequest(unchanged);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(value("select count(*) from xt_log"), "1");
}

TEST_F(SaveEngineTest, EditorRowsAreInsertedChangedDeletedAndClearedFieldsStoredEmpty) {
    const qint64 id = storeNote();
    // Row a gets a remark and a date first, so that clearing them below can be told from never
    // having had them.
    exec("update ss_saledetail set d_remark='备注', producdate='2025-01-02' where name='a'");
    db::MemTable detail;
    LoadQuery(detail, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid asc", 1,
              SqlText::equals("saleid", id));
    ASSERT_EQ(detail.rowCount(), 3);
    detail.moveTo(0);
    detail.edit();
    // Clearing takes two forms: empty text is stored as empty text, while a null quantity or date
    // is stored as null.
    detail.setValue("d_remark", "");
    detail.setValue("qty", QVariant());
    detail.setValue("producdate", QVariant());
    detail.setValue("name", "a2");
    ASSERT_TRUE(detail.post());
    detail.moveTo(1);
    detail.remove();
    detail.append();
    detail.setValue("name", "d");
    detail.setValue("goodsid", 0);
    ASSERT_TRUE(detail.post());

    RequestHead h;
    h.updateFlag = 0;
    h.pkId = id;
    SaveRequest req = MakeRequest(h);
    AppendDetailChangeSet(detail, req, 0, "ss_saledetail", "saledetailid");
    EXPECT_EQ(ExecuteSaveRequest(req).msg, "");
    // Row 1 shows the empty remark beside the nulls, row 2 is deleted, row 3 is untouched, and the
    // new row 4 has null for its goodsid of 0.
    EXPECT_EQ(
        rows("select saledetailid,saleid,name,d_remark,qty,producdate,goodsid from ss_saledetail order by 1"),
        (QStringList{"1|1|a2||<null>|<null>|<null>", "3|1|c|<null>|1.0|<null>|<null>",
                     "4|1|d|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(value("select opcontent from xt_log order by logid desc"),
              "【删除】明细、【新增】明细、【修改】明细");
}

// The editor's rows go into the request as rows, not as JSON; a request made again from the JSON that
// request shows must store the very same values.
TEST_F(SaveEngineTest, RowsKeptAsRowsStoreWhatTheirJsonStores) {
    db::MemTable detail;
    // No note has key 0, so this loads the columns and their types without any rows.
    LoadQuery(detail, QueryMode::AllRows, "ss_saledetail", "*", "saledetailid asc", 1,
              SqlText::equals("saleid", 0));
    // The numbers test the trip through JSON: 9.0e15 lies just below 2^53, up to which a double
    // holds every whole number exactly, and 1e17 lies above it. Fractions, a zero link, a date and
    // unset fields are covered as well.
    const QList<QList<QPair<QString, QVariant>>> inserted = {
        {{"name", "甲'\n"}, {"qty", 2}, {"price", 2.5}, {"goodsid", 0}, {"producdate", QDate(2025, 3, 9)}},
        {{"name", "乙"}, {"qty", 1e17}, {"price", -0.25}, {"goodsid", 7}, {"barcodecnt", 3}},
        {{"name", ""}, {"tablecode", "CP1"}, {"width", 9.0e15}, {"height", 1.5}},
    };
    for (const auto& row : inserted) {
        detail.append();
        for (const auto& [field, v] : row)
            detail.setValue(field, v);
        ASSERT_TRUE(detail.post());
    }
    SaveRequest kept = NewNoteRequest(NoteHeader("客户"), {}, "K-1");
    // NewNoteRequest has already added entries for an empty detail table; they are removed so that
    // table 0 can be filled from the editor rows.
    ClearDeltaFragments(kept);
    AppendDetailChangeSet(detail, kept, 0, "ss_saledetail", "saledetailid");
    SaveRequest fromJson;
    // Copying the values key by key gives a request that holds plain JSON and no editor rows.
    for (const QString& key : kept.keys())
        fromJson.insert(key, kept.value(key));
    // A number of its own tells the second note apart; the check below swaps it back to prove that
    // the two requests are otherwise the same text.
    AddTextPair(fromJson, "m_billcodde", "K-2");
    ASSERT_EQ(fromJson.toJson().replace("K-2", "K-1"), kept.toJson());

    ASSERT_EQ(ExecuteSaveRequest(kept).msg, "");
    ASSERT_EQ(ExecuteSaveRequest(fromJson).msg, "");
    // typeof is compared too, because equal values could still be stored once as integer and once
    // as real.
    const QString columns = "name,typeof(qty),qty,typeof(price),price,goodsid,producdate,barcodecnt,"
                            "tablecode,typeof(width),width,height";
    const QStringList first = rows("select " + columns + " from ss_saledetail where saleid=1 order by 1");
    EXPECT_EQ(first.size(), 3);
    EXPECT_EQ(first, rows("select " + columns + " from ss_saledetail where saleid=2 order by 1"));
    // One goodsid was 0 and one was never set; both end up null, and only the 7 remains.
    EXPECT_EQ(value("select count(*) from ss_saledetail where saleid=1 and goodsid is null"), "2");
}

// The names of a statement checked once are checked again after the schema changes.
TEST_F(SaveEngineTest, AColumnDroppedAfterASaveIsRefusedByName) {
    ASSERT_EQ(ExecuteSaveRequest(NewNoteRequest(NoteHeader("x"), {NoteRow("a")})).msg, "");
    exec("alter table ss_saledetail drop column price");
    EXPECT_EQ(ExecuteSaveRequest(NewNoteRequest(NoteHeader("x"), {NoteRow("a")})).msg, "保存失败！");
    const QStringList log = errorLog("B_10000");
    ASSERT_EQ(log.size(), 1);
    // The log names the missing column, so the names were checked again after the schema change
    // and not taken from the first save.
    EXPECT_TRUE(log.first().contains("没有列 price")) << log.first().toStdString();
}

struct DuplicateCase {
    const char* name;
    QString billFlag;
    int updateFlag;
    QString expected;
};

// Joins the save fixture with a parameter, so that TEST_P bodies can use exec, dump and GetParam
// together.
class DuplicateTest : public SaveEngineTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateTest, RefusesWithTheKindsMessageAndWritesNothing) {
    exec("insert into aa_goods(goodsid,tablecode,name) values(1,'G1','螺丝')");
    const QStringList before = dump();
    RequestHead h;
    h.modalFlag = "0";
    h.billFlag = GetParam().billFlag;
    h.updateFlag = GetParam().updateFlag;
    h.table = "aa_goods";
    h.pkName = "goodsid";
    // An update needs the key of an existing row; for an insert the key is 0.
    h.pkId = h.updateFlag == 2 ? 1 : 0;
    h.billCode = "G1";
    h.billId = "1";
    h.master = {{"name", "新螺丝"}};
    // Stored is G1 and asked for is g1, so the check ignores case. No term leaves out the row's
    // own key, so in the update case goods 1 matches itself.
    h.check = QJsonArray{CheckTerm("tablecode", "=", "g1")};
    SaveRequest req = MakeRequest(h);
    AddDetailRows(req, 0, "aa_goodsprice", "goodspriceid", {});
    const SaveReply r = ExecuteSaveRequest(req);
    EXPECT_EQ(r.msg, GetParam().expected);
    EXPECT_EQ(r.pkid, 0);
    EXPECT_EQ(dump(), before);
    // A duplicate is an answer, not an error, so nothing is logged, even for the kind that gets
    // the general message.
    EXPECT_TRUE(errorLog("B_10000").isEmpty());
}

// All kinds write to aa_goods here, so the message depends on billFlag alone. Flag 204 has no
// wording of its own and falls back to the general text.
INSTANTIATE_TEST_SUITE_P(Kinds, DuplicateTest,
                         ::testing::Values(DuplicateCase{"GoodsInsert", "200", 1, "产品编号重复！"},
                                           DuplicateCase{"StaffInsert", "201", 1, "员工编号重复！"},
                                           DuplicateCase{"GoodsUpdate", "200", 2, "产品编号重复！"},
                                           DuplicateCase{"RoomInsert", "202", 1, "房间编号重复！"},
                                           DuplicateCase{"HouseNumberInsert", "203", 1, "门牌号重复！"},
                                           DuplicateCase{"OtherKind", "204", 1, "保存失败！"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveEngineTest, MasterDataWithoutDuplicateIsStoredWithItsCode) {
    RequestHead h;
    h.modalFlag = "0";
    h.billFlag = "200";
    h.table = "aa_goods";
    h.pkName = "goodsid";
    h.billId = "1";
    h.master = {{"name", "螺母"}};
    // No goods have an empty code, so the check finds nothing and the save goes on to take the
    // next code, CP0001.
    h.check = QJsonArray{CheckTerm("tablecode", "=", ""), CheckTerm("goodsid", ">", 0)};
    SaveRequest req = MakeRequest(h);
    AddDetailRows(req, 0, "aa_goodsprice", "goodspriceid", {{{{"companyid", 3}, {"price", 9.5}}}});
    const SaveReply r = ExecuteSaveRequest(req);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.billCode, "CP0001");
    EXPECT_EQ(rows("select goodsid,tablecode,name from aa_goods"), QStringList{"1|CP0001|螺母"});
    // The price row was sent without a goodsid and receives the key of the new header.
    EXPECT_EQ(rows("select goodsid,companyid,price from aa_goodsprice"), QStringList{"1|3|9.5"});
    EXPECT_EQ(value("select count(*) from xt_log"), "0");
}

TEST_F(SaveEngineTest, FailingRowRollsBackEverythingAndLogsOnce) {
    storeNote();
    // The third of the four rows is refused, so a header and earlier rows may already be written
    // when the save fails.
    exec("create trigger kill_row before insert on ss_saledetail when new.name='boom' "
         "begin select raise(abort,'row refused'); end");
    const QStringList before = dump();
    // This learner would add a customer, which the dump would show if its write outlived the
    // failed save.
    const SaveReply r = ExecuteSaveRequest(
        NewNoteRequest(NoteHeader("新客户"), {NoteRow("a"), NoteRow("b"), NoteRow("boom"), NoteRow("d")}),
        recorder(true));
    EXPECT_EQ(r.msg, "保存失败！");
    EXPECT_EQ(r.pkid, 0);
    // The reply still carries the number that was taken, although pkid is 0 and nothing was stored
    // under it.
    EXPECT_EQ(r.billCode, todayNumber(1));
    EXPECT_EQ(dump(), before);
    const QStringList log = errorLog("B_10000");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("row refused"));
}

TEST_F(SaveEngineTest, NoNumberOrNoKeyFailsTheSave) {
    // Row 4 supplies the number rule for these notes; without it a request that brings no number
    // cannot be saved.
    exec("delete from xt_billconfig where billconfigid=4");
    const QStringList before = dump();
    EXPECT_EQ(ExecuteSaveRequest(NewNoteRequest(NoteHeader("x"), {NoteRow("a")})).msg, "保存失败！");
    EXPECT_EQ(dump(), before);

    // Now the key counter of the detail table is refused. The request gives its own number, so a
    // missing number cannot be the cause this time.
    exec("create trigger no_key before insert on xt_tablekey when new.tablename='ss_saledetail' "
         "begin select raise(abort,'no key'); end");
    // A new dump is taken in case the trigger created above is part of it.
    const QStringList before2 = dump();
    const SaveReply r = ExecuteSaveRequest(NewNoteRequest(NoteHeader("x"), {NoteRow("a")}, "N-9"));
    EXPECT_EQ(r.msg, "保存失败！");
    EXPECT_EQ(r.pkid, 0);
    EXPECT_EQ(dump(), before2);
    EXPECT_EQ(errorLog("B_10000").size(), 2);
}

TEST_F(SaveEngineTest, TextsAreStoredExactly) {
    const QString tricky = "O'Neil \"双\"\r\n第二行'); delete from ss_sale; --";
    Fields header = NoteHeader(tricky);
    // A doubled quote and a backslash followed by n must come back as these same characters,
    // neither collapsed nor turned into a line break.
    header << QPair<QString, QJsonValue>{"m_remark", "a''b\\n"};
    const SaveReply r = ExecuteSaveRequest(NewNoteRequest(header, {NoteRow(tricky)}, tricky));
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.billCode, tricky);
    EXPECT_EQ(rows("select kh_name,billcode,m_remark from ss_sale"),
              QStringList{tricky + "|" + tricky + "|a''b\\n"});
    EXPECT_EQ(value("select name from ss_saledetail"), tricky);
    EXPECT_EQ(value("select billcode from xt_log"), tricky);
}

TEST_F(SaveEngineTest, TwoThreadsSavingAtOnceKeepTheirOwnRows) {
    // The name is taken by value, so each thread has its own; the message goes to a variable that
    // must live until join.
    auto save = [](QString name, QString* msg) {
        QList<Fields> rows;
        for (int i = 0; i < 20; ++i)
            rows << NoteRow(name);
        *msg = ExecuteSaveRequest(NewNoteRequest(NoteHeader(name), rows)).msg;
    };
    // A start value other than "" keeps a save that never reported from passing as a success.
    QString m1 = "?", m2 = "?";
    std::thread a(save, "甲", &m1), b(save, "乙", &m2);
    a.join();
    b.join();
    EXPECT_EQ(m1, "");
    EXPECT_EQ(m2, "");
    // The sum counts rows whose name differs from their header's, so 0 means that no row landed
    // under the other thread's note.
    EXPECT_EQ(rows("select b.kh_name,count(*),sum(a.name<>b.kh_name) from ss_saledetail a "
                   "join ss_sale b on a.saleid=b.saleid group by b.kh_name order by 1"),
              (QStringList{"乙|20|0", "甲|20|0"}));
}

struct BadCase {
    const char* name;
    // Damages one thing in a request that would otherwise be saved.
    std::function<void(SaveRequest&)> spoil;
};

class BadRequestTest : public SaveEngineTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadRequestTest, FailsWritesNothingAndLogsOneLine) {
    // Two rows, so that insertdata0 and insertdata1 both exist for the cases to damage.
    SaveRequest req = NewNoteRequest(NoteHeader("x"), {NoteRow("a"), NoteRow("b")});
    GetParam().spoil(req);
    const QStringList before = dump();
    const SaveReply r = ExecuteSaveRequest(req);
    EXPECT_EQ(r.msg, "保存失败！");
    EXPECT_EQ(r.pkid, 0);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(errorLog("B_10000").size(), 1);
}

// Builds a new request from the remaining keys in their old order, leaving counts untouched, so a
// count can then refer to an entry that is gone.
SaveRequest without(const SaveRequest& r, const QString& key) {
    SaveRequest out;
    for (const QString& k : r.keys()) {
        if (k != key)
            out.insert(k, r.value(k));
    }
    return out;
}

// The array is a copy, so it must be put back after the change. The index has to exist already; in
// an insert entry 0 is the column list and 1 the values.
void setElement(SaveRequest& r, const QString& key, int i, const QJsonValue& v) {
    QJsonArray a = r.value(key).toArray();
    a[i] = v;
    r.insert(key, a);
}

// The cases cover missing keys, wrong JSON types, value lists that do not fit their columns, and
// names not in the schema. ColumnTwice names saleid, which the save adds to each row itself.
INSTANTIATE_TEST_SUITE_P(
    Requests, BadRequestTest,
    ::testing::Values(
        BadCase{"MissingTopLevelKey", [](SaveRequest& r) { r = without(r, "m_billid"); }},
        BadCase{"MissingRowEntry", [](SaveRequest& r) { r = without(r, "insertdata1"); }},
        BadCase{"MissingDetailCount", [](SaveRequest& r) { r = without(r, "editcnt0"); }},
        BadCase{"FlagAsNumber", [](SaveRequest& r) { r.insert("updateflag", 1); }},
        BadCase{"FlagNotAnInteger", [](SaveRequest& r) { AddTextPair(r, "modalflag", "1x"); }},
        BadCase{"KeyAsText", [](SaveRequest& r) { AddTextPair(r, "m_pkid", "seven"); }},
        BadCase{"CountAsText", [](SaveRequest& r) { AddTextPair(r, "insertcnt0", "2"); }},
        BadCase{"ValuesAsText", [](SaveRequest& r) { AddTextPair(r, "m_content", "'x',1"); }},
        BadCase{"FewerValuesThanColumns",
                [](SaveRequest& r) { setElement(r, "insertdata0", 1, QJsonArray{1}); }},
        BadCase{"ShortRowEntry", [](SaveRequest& r) { r.insert("insertdata0", QJsonArray{"name"}); }},
        BadCase{"UnknownTable", [](SaveRequest& r) { AddTextPair(r, "m_tbname", "ss_sale;drop"); }},
        BadCase{"UnknownDetailTable", [](SaveRequest& r) { AddTextPair(r, "detailtbname0", "nosuch"); }},
        BadCase{"UnknownColumn",
                [](SaveRequest& r) {
                    // Only the last name is damaged, so the others cannot be the reason for the
                    // refusal.
                    AddTextPair(r, "m_fldname",
                                "billsource,billdate,op_name,"
                                "billtype,companyid,kh_name,"
                                "totalamt--");
                }},
        BadCase{
            "UnknownRowColumn",
            [](SaveRequest& r) { setElement(r, "insertdata1", 0, "goodsid,tablecode,name,qty,price)x"); }},
        BadCase{"ColumnTwice",
                [](SaveRequest& r) { setElement(r, "insertdata1", 0, "goodsid,tablecode,name,qty,saleid"); }},
        BadCase{"ArrayAsValue",
                [](SaveRequest& r) {
                    // The fourth value is an array, which cannot be bound to a column as a single
                    // value.
                    setElement(r, "insertdata0", 1, QJsonArray{1, "", "a", QJsonArray{}, 1});
                }},
        BadCase{"ConditionAsSqlText", [](SaveRequest& r) { AddTextPair(r, "m_checkfld", "1=1"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveEngineTest, EditOrDeleteConditionMustBeAKeyTerm) {
    const qint64 id = storeNote();
    // The first two would reach more than one row, and the third names an unknown column. Only a
    // plain key=number term is accepted.
    for (const QString& condition : {"saledetailid=1 or 1=1", "saledetailid in (1,2)", "nosuch=1"}) {
        RequestHead h;
        h.updateFlag = 0;
        h.pkId = id;
        SaveRequest req = MakeRequest(h);
        AddDetailRows(req, 0, "ss_saledetail", "saledetailid", {{}, {}, {1}});
        // Replaces the valid condition for row 1 while the count stays 1, so the condition text is
        // all that is wrong.
        req.insert("deldata0", QJsonArray{condition});
        const QStringList before = dump();
        EXPECT_EQ(ExecuteSaveRequest(req).msg, "保存失败！") << condition.toStdString();
        EXPECT_EQ(dump(), before);
    }
}

} // namespace
