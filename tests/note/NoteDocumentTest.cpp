/*
 * Takes NoteDocument through its life: prepare a new note or load a stored one, edit texts and
 * rows, build a save request, run it and load the result. prepareNew and load hand part of their
 * work to a worker and return early, so the tests wait for the loaded signal before they look at
 * the number or the rows. Rows are computed with the pricing and settings the note itself holds.
 * The settings and default names it starts from are process-wide, which is why tests set them
 * before preparing a note.
 */
#include "note/NoteDocument.h"
#include "NoteFixture.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/SystemSettings.h"
#include "note/GoodsNoteRow.h"
#include "note/NoteSaveRequest.h"
#include "platform/db/MemTable.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>

namespace {

class NoteDocumentTest : public kvxtest::NoteFixture {
protected:
    NoteDocument note;

    // No worker outlives the program folder.
    void TearDown() override {
        WaitForWorkers();
        NoteFixture::TearDown();
    }

    // Waits for the load started last; returns what it said.
    bool waitLoaded(NoteDocument& doc) {
        // The load is already running when the spy is attached. Nothing may process events between
        // the start of the load and this call, or the signal could be missed and loading() would
        // already be false.
        QSignalSpy spy(&doc, &NoteDocument::loaded);
        EXPECT_TRUE(doc.loading());
        EXPECT_TRUE(spy.wait(5000));
        EXPECT_FALSE(doc.loading());
        return !spy.isEmpty() && spy.last().value(0).toBool();
    }
    // Saves the note as it stands; the key of the stored note.
    qint64 save(const NoteDocument& doc) {
        // The request is empty when there is nothing to save. ASSERT_TRUE cannot be used in a
        // function that returns a value, so the explicit return keeps the empty request from being
        // dereferenced.
        const auto request = doc.saveRequest();
        EXPECT_TRUE(request);
        if (!request)
            return 0;
        const NoteSaveResult result = RunNoteSaveRequest(*request);
        EXPECT_EQ(result.message, "");
        return result.key;
    }
    void addRow(NoteDocument& doc, const QString& name, double qty, double price) {
        // The appended row is the current one, so edit() below reopens that row. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(doc.appendDefaultRow());
        db::MemTable& rows = doc.rows();
        rows.edit();
        rows.setValue("name", name);
        rows.setValue("qty", qty);
        rows.setValue("price", price);
        ASSERT_TRUE(rows.post());
    }
};

TEST_F(NoteDocumentTest, ANewNoteHasTodayTheOperatorTheDefaultNamesAndTheNextNumber) {
    DefaultBatchNoName = "一批";
    DefaultPayeeName = "李收款";
    QSignalSpy reset(&note, &NoteDocument::headerReset);
    note.prepareNew();
    EXPECT_EQ(note.header().billdate, QDate::currentDate()); // at once, before the worker's part
    EXPECT_TRUE(waitLoaded(note));
    // These names are process-wide and would otherwise show up in the new notes of later tests.
    DefaultBatchNoName.clear();
    DefaultPayeeName.clear();
    EXPECT_EQ(note.mode(), 0);
    EXPECT_EQ(note.header().opName, "管理员");
    EXPECT_EQ(note.text(u"shph_name"), "一批");
    EXPECT_EQ(note.text(u"skr_name"), "李收款");
    EXPECT_EQ(note.text(u"ywy_name"), "管理员");
    EXPECT_EQ(note.text(u"department_name"), "销售部");
    EXPECT_EQ(note.text(u"kh_name"), "");
    EXPECT_FALSE(note.header().billcode.isEmpty());
    EXPECT_TRUE(note.rows().isActive());
    EXPECT_TRUE(note.rows().hasField("saledetailid"));
    EXPECT_TRUE(note.rows().isEmpty());
    EXPECT_TRUE(note.editable());
    // The header is announced at least twice: at once with the date, and again when the worker's
    // part has arrived.
    EXPECT_GE(reset.count(), 2);
}

TEST_F(NoteDocumentTest, AStoredNoteIsLoadedWithItsHeaderRowsAndState) {
    storeNote(7, "SH-007");
    exec("update ss_sale set pactno='HT-1',m_remark='轻放' where saleid=7");
    note.load(7);
    EXPECT_TRUE(waitLoaded(note));
    EXPECT_EQ(note.mode(), 1);
    EXPECT_EQ(note.saleId(), 7);
    EXPECT_EQ(note.header().billcode, "SH-007");
    EXPECT_EQ(note.header().billdate, QDate(2025, 3, 1));
    EXPECT_EQ(note.text(u"kh_name"), "张三五金");
    EXPECT_EQ(note.text(u"phone"), "555");
    EXPECT_EQ(note.text(u"pactno"), "HT-1");
    EXPECT_EQ(note.text(u"m_remark"), "轻放");
    ASSERT_TRUE(note.stored());
    // stored() holds the note as it was loaded. As long as header and rows still agree with it,
    // saveRequest() has nothing to send, as the last check shows.
    EXPECT_EQ(note.stored()->header, note.header());
    ASSERT_EQ(note.rows().rowCount(), 1);
    EXPECT_EQ(note.rows().value(0, note.rows().fieldIndex("name")).toString(), "螺丝");
    EXPECT_FALSE(note.rows().hasChanges());
    EXPECT_TRUE(note.editable());
    EXPECT_FALSE(note.saveRequest()) << "nothing changed";
}

TEST_F(NoteDocumentTest, OnlyANormalStoredNoteThatExistsIsEditable) {
    // States 1 and 2 load but stay locked. The last case is never stored, so its load reports
    // false and leaves the note locked, although its state is 0.
    const struct {
        int state;
        bool stored;
        bool editable;
    } cases[] = {{0, true, true}, {1, true, false}, {2, true, false}, {0, false, false}};
    int key = 20;
    for (const auto& c : cases) {
        // The key goes up before its use, so the cases get 21 to 24 and no two share a note.
        ++key;
        if (c.stored)
            storeNote(key, "SH-" + QString::number(key), c.state);
        NoteDocument doc;
        doc.load(key);
        EXPECT_EQ(waitLoaded(doc), c.stored) << key;
        EXPECT_EQ(doc.editable(), c.editable) << key;
        EXPECT_EQ(bool(doc.stored()), c.stored) << key;
    }
}

TEST_F(NoteDocumentTest, NewRowsTakeTheCustomersDiscountAndTheTotalsFollowTheRows) {
    note.prepareNew();
    waitLoaded(note);
    // The first value is the discount: 2 * 10 * 0.8 = 16 and 1 * 5 * 0.8 = 4, which gives the
    // total of 20 below; the quantities add up to 3.
    note.pricing() = {0.8, 0};
    addRow(note, "螺丝", 2, 10);
    addRow(note, "螺母", 1, 5);
    const db::MemTable& rows = note.rows();
    EXPECT_DOUBLE_EQ(rows.value(0, rows.fieldIndex("disc")).toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(rows.value(0, rows.fieldIndex("amt")).toDouble(), 16);
    const NoteTotals totals = note.totals();
    EXPECT_DOUBLE_EQ(totals[0], 3);
    EXPECT_DOUBLE_EQ(totals[TotalAmountIndex], 20);
    EXPECT_EQ(totals, SumNoteRows(rows));
}

// A product picked onto a new row under a price policy that finds no earlier price (here the customer's own
// price of a customer typed by name, key 0) leaves the price empty for the operator; a row added empty
// starts at 0.
TEST_F(NoteDocumentTest, APickThatFindsNoPriceLeavesTheNewRowsPriceEmpty) {
    exec("insert into aa_goods(goodsid,tablecode,name,price,useflag) values(3,'CP3','螺丝',10,0)");
    db::MemTable goods;
    ASSERT_TRUE(LoadQuery(goods, QueryMode::AllRows, "aa_goods a", "*", "goodsid", 1, {}).ok);
    note.prepareNew();
    waitLoaded(note);
    // The second value selects the price policy described above. The product's own price of 10
    // must not step in when that policy finds nothing.
    note.pricing() = {1.0, 7};
    db::MemTable& rows = note.rows();
    ASSERT_TRUE(rows.append());
    PutGoodsOnNoteRow(rows, goods, note.pricing(), note.settings().taxrate, 0);
    ASSERT_TRUE(rows.post());
    EXPECT_EQ(rows.integer("goodsid"), 3);
    EXPECT_TRUE(rows.isNull("price"));
    EXPECT_DOUBLE_EQ(rows.number("qty"), 1);
    EXPECT_DOUBLE_EQ(rows.number("amt"), 0);
    // The new row becomes the current one, so the two checks below read this row and no longer the
    // picked one.
    ASSERT_TRUE(note.appendDefaultRow());
    EXPECT_FALSE(rows.isNull("price"));
    EXPECT_DOUBLE_EQ(rows.number("price"), 0);
}

TEST_F(NoteDocumentTest, ASavedNoteLoadsBackAndAChangeSavesOnlyWhatChanged) {
    note.prepareNew();
    waitLoaded(note);
    note.setText(u"kh_name", "王五建材");
    note.setText(u"phone", "123");
    addRow(note, "螺丝", 2, 2.5);
    const qint64 key = save(note);
    ASSERT_GT(key, 0);

    NoteDocument stored;
    stored.load(key);
    ASSERT_TRUE(waitLoaded(stored));
    EXPECT_EQ(stored.text(u"kh_name"), "王五建材");
    EXPECT_EQ(stored.text(u"phone"), "123");
    EXPECT_EQ(stored.header().billcode, note.header().billcode);
    // 2 * 2.5 = 5, the total as it was read back from the database.
    EXPECT_DOUBLE_EQ(stored.stored()->totals[TotalAmountIndex], 5);
    ASSERT_EQ(stored.rows().rowCount(), 1);

    stored.setText(u"phone", "456");
    const auto request = stored.saveRequest();
    ASSERT_TRUE(request);
    // Only the edited column is sent; the update must leave the customer's name and the total
    // alone, which the query below confirms.
    EXPECT_EQ(request->value("m_content").toObject(), (QJsonObject{{"phone", "456"}}));
    EXPECT_EQ(RunNoteSaveRequest(*request).message, "");
    EXPECT_EQ(rows("select kh_name,phone,totalamt from ss_sale where saleid=" + QString::number(key)),
              QStringList{"王五建材|456|5.0"});
}

// Every text column of the header travels through the save and the load.
TEST_F(NoteDocumentTest, EveryHeaderColumnIsSavedAndLoaded) {
    note.prepareNew();
    waitLoaded(note);
    // Each value contains the name of its column, so two columns swapped on the way would be
    // noticed, not just a lost one.
    for (const char* column : HeaderTextColumns)
        note.setText(QLatin1String(column), QStringLiteral("值-") + QLatin1String(column));
    addRow(note, "螺丝", 1, 1);
    const qint64 key = save(note);
    NoteDocument loaded;
    loaded.load(key);
    ASSERT_TRUE(waitLoaded(loaded));
    for (const char* column : HeaderTextColumns)
        EXPECT_EQ(loaded.text(QLatin1String(column)), QStringLiteral("值-") + QLatin1String(column))
            << column;
    // An unknown column name throws, so a misspelt one cannot pass for an empty text.
    EXPECT_THROW(loaded.text(u"no_such_column"), std::invalid_argument);
}

TEST_F(NoteDocumentTest, ACopyTakesTheCustomerTextsAndRowsButKeepsItsOwnNumberAndDate) {
    storeNote(7, "SH-007");
    exec("update ss_sale set linkman='赵六' where saleid=7");
    note.prepareNew(7);
    ASSERT_TRUE(waitLoaded(note));
    EXPECT_EQ(note.mode(), 0);
    EXPECT_EQ(note.text(u"kh_name"), "张三五金");
    EXPECT_EQ(note.text(u"linkman"), "赵六");
    EXPECT_NE(note.header().billcode, "SH-007");
    EXPECT_EQ(note.header().billdate, QDate::currentDate());
    ASSERT_EQ(note.rows().rowCount(), 1);
    const db::MemTable& copied = note.rows();
    // The copied row must not carry the key of the source's row, so that the save stores it as a
    // row of the new note.
    EXPECT_TRUE(copied.isNull(0, copied.fieldIndex("saledetailid")));
    EXPECT_DOUBLE_EQ(copied.value(0, copied.fieldIndex("amt")).toDouble(), 5);
    const qint64 key = save(note);
    EXPECT_EQ(rows("select count(*) from ss_saledetail where saleid=" + QString::number(key)),
              QStringList{"1"});
}

// Only the load started last is taken over; the tables the workers filled never were the note's.
TEST_F(NoteDocumentTest, ALaterLoadReplacesAnEarlierOne) {
    storeNote(7, "SH-007");
    storeNote(8, "SH-008");
    QSignalSpy spy(&note, &NoteDocument::loaded);
    note.load(7);
    note.load(8);
    ASSERT_TRUE(spy.wait(5000));
    // The pause and the event loop give the result of the first load time to arrive as well; the
    // count must still be 1 after that.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(note.header().billcode, "SH-008");
    EXPECT_EQ(note.rows().rowCount(), 1);
    EXPECT_EQ(note.rows().value(0, note.rows().fieldIndex("saleid")).toLongLong(), 8);
}

// A note computes under the settings in force when it was prepared, and under new ones only once it is given
// them: a later change of the process-wide settings (another window's industry template) leaves it alone.
TEST_F(NoteDocumentTest, ANoteKeepsTheSettingsItWasPreparedUnderUntilItIsGivenNewOnes) {
    ApplySystemSetting("taxrate", "0.1");
    ApplySystemSetting("point_amt", "0");
    ApplySystemSetting("amtunit", "￥");
    note.prepareNew();
    ASSERT_TRUE(waitLoaded(note));
    // From here on the process-wide settings differ from those the note took over. Had the note
    // read them, the amount would follow the formula with the factor 100 and the tax rate would be
    // 0.5.
    ApplySystemSetting("taxrate", "0.5");
    ApplySystemSetting("calcflag", "3");
    ApplySystemSetting("definecalc0", "数量*单价*100");
    // Under the note's own settings 3 * 2.5 = 7.5 is rounded to 8, and the tax makes it 8.8,
    // rounded to 9.
    addRow(note, "螺丝", 3, 2.5);
    const db::MemTable& rows = note.rows();
    const auto column = [&](const char* name) { return rows.value(0, rows.fieldIndex(name)).toString(); };
    EXPECT_EQ(column("taxrate"), "0.1");
    EXPECT_EQ(column("amt"), "9"); // 7.5 to no decimals, then 10% tax, to no decimals
    EXPECT_EQ(column("s1"), "￥");
    EXPECT_EQ(note.settings().taxrate, 0.1);

    NoteSettings changed = note.settings();
    // With calcflag 3 the amount comes from the formula in definecalc0, so both have to be set
    // together.
    changed.calcflag = 3;
    changed.definecalc0 = QStringLiteral("数量*单价*2");
    note.setSettings(changed);
    EXPECT_EQ(column("amt"), "9") << "the rows keep their values until they are computed again";
    // setSettings alone leaves the rows untouched; this call applies the new formula: 3 * 2.5 * 2
    // = 15, with tax 16.5, rounded to 17.
    note.computeRowsAgain();
    EXPECT_EQ(column("amt"), "17"); // 15 and its tax of 1.5, to no decimals
    EXPECT_EQ(column("taxrate"), "0.1");
    const auto request = note.saveRequest();
    ASSERT_TRUE(request);

    // A stored note takes the settings in force at its load.
    NoteDocument stored;
    stored.load(0);
    // The result of the load is not looked at, since only the settings taken over with it matter
    // here.
    waitLoaded(stored);
    EXPECT_EQ(stored.settings().taxrate, 0.5);
    EXPECT_EQ(stored.settings().definecalc0, "数量*单价*100");
}

} // namespace
