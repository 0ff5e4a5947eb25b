/*
 * Checks which number a note is stored under when the one in its editor is already taken. Numbers
 * given by the program move on to the next free one at the save, and the operator is told. Typed
 * numbers, tested with editbillcode on, are refused instead and the entry stays open. The fixtures
 * keep the editor windows alive until TearDown, and the tests compare the recorded messages with
 * the rows in ss_sale.
 */
#include "EditorDriver.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/AA_ModalEdit1.h"
#include "import/RunImport.h"
#include "import/fields/ImportFields.h"

#include <QDate>
#include <QPointer>

using namespace kvxtest;

namespace {

// The serial is padded to four digits: serial 1 gives SH, the eight digits of today's date, then
// 0001.
QString noteNumberToday(int serial) {
    return "SH" + QDate::currentDate().toString("yyyyMMdd") + QString::number(serial).rightJustified(4, '0');
}

struct IgnoringSink : ImportSink {
    QStringList errors;
    void AddImportResult(int error, int, const QString& text) override {
        // Results with error 0 are dropped, so an empty list means that no row was reported as
        // failed.
        if (error)
            errors << text;
    }
};

// The note numbers a program hands out and those an operator types, with the editor's windows.
class NoteNumberTest : public EditorFixture {
protected:
    std::vector<std::unique_ptr<TFrm_AA_ModalAdd1>> tabs;

    void TearDown() override {
        WaitForWorkers();
        messages.queueAnswer(ui::MessageAnswer::Yes);
        tabs.clear();
        // A global that outlives the test; left on, it would change how the next test's windows
        // treat their numbers.
        editbillcode = false;
        EditorFixture::TearDown();
    }

    // The returned editor belongs to a window held in tabs and stays valid until TearDown. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    TFrm_SS_SaleInfo1* openNewNote() {
        tabs.push_back(std::make_unique<TFrm_AA_ModalAdd1>(nullptr));
        TFrm_AA_ModalAdd1* window = tabs.back().get();
        window->resize(1100, 650);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        waitReady(window->BillFrame);
        return window->BillFrame;
    }

    // A customer and one product, then the save.
    void enterAndSave(TFrm_SS_SaleInfo1* f, const QString& goods = "CP0001") {
        // With two tabs open, the one to be filled has to be the active window before keys and
        // focus go to it.
        QApplication::setActiveWindow(f->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
        pickCustomer(f, "zswj");
        pickGoodsRow(f, goods);
        save(f);
    }

    // Notes of one row each through the note import, without numbers of their own.
    void importNotes(int count) {
        // Each sheet row states a row count of 1 and leaves the number blank, so count rows become
        // count notes and the import numbers them itself.
        ImportJob job;
        job.kind = ImportNotesByLine;
        job.sheet.fields = {"*明细行数", "单据编号", "*客户名称", "产品名称", "数量", "单价"};
        for (int i = 0; i < count; ++i)
            job.sheet.rows << QStringList{"1", QString(), "李四", "导入品", "1", "2"};
        job.mapped = AutoMatchFields(ImportFieldsOf(job.kind), job.sheet.fields);
        IgnoringSink sink;
        RunImport(job, sink);
        ASSERT_EQ(sink.errors, QStringList{});
    }

    void typeNumber(TFrm_SS_SaleInfo1* f, const QString& number) {
        f->Edit1->setFocus();
        // The typed keys replace the number already shown instead of being added to it.
        f->Edit1->selectAll();
        QTest::keyClicks(f->Edit1, number);
    }

    QStringList numbers() { return rows("select billcode from ss_sale order by saleid"); }
};

TEST_F(NoteNumberTest, ANoteSavedAfterAnImportTookItsNumberGetsTheNextFreeOne) {
    TFrm_SS_SaleInfo1* tab = openNewNote();
    // Showing a number does not reserve it. The import takes 0001 to 0003 while the tab still
    // shows 0001, so the save moves to 0004 and the tab goes on with 0005.
    ASSERT_EQ(tab->Edit1->text(), noteNumberToday(1));
    importNotes(3);
    ASSERT_EQ(numbers(), (QStringList{noteNumberToday(1), noteNumberToday(2), noteNumberToday(3)}));

    enterAndSave(tab);
    EXPECT_EQ(messages.texts(), QStringList{"单据编号 " + noteNumberToday(1) +
                                            " 已被其他单据使用，本单已保存为 " + noteNumberToday(4) + "。"});
    EXPECT_EQ(numbers(),
              (QStringList{noteNumberToday(1), noteNumberToday(2), noteNumberToday(3), noteNumberToday(4)}));
    // The log must name the number the note was stored under, not the one the tab showed. The
    // imported notes have another customer, so the subselect finds one note.
    EXPECT_EQ(
        value(
            "select billcode from xt_log where billid=(select saleid from ss_sale where kh_name='张三五金')"),
        noteNumberToday(4));
    // The tab goes on with a number that is free.
    EXPECT_EQ(tab->Edit1->text(), noteNumberToday(5));
}

TEST_F(NoteNumberTest, TwoTabsOpenedTogetherStoreTwoNumbers) {
    TFrm_SS_SaleInfo1* first = openNewNote();
    TFrm_SS_SaleInfo1* second = openNewNote();
    // Neither note is saved yet, so both tabs offer 0001.
    ASSERT_EQ(second->Edit1->text(), first->Edit1->text());

    enterAndSave(first);
    EXPECT_EQ(messages.texts(), QStringList{});
    enterAndSave(second, "CP0002");
    EXPECT_EQ(messages.texts(), QStringList{"单据编号 " + noteNumberToday(1) +
                                            " 已被其他单据使用，本单已保存为 " + noteNumberToday(2) + "。"});
    EXPECT_EQ(
        rows("select billcode,name from ss_sale a join ss_saledetail b on a.saleid=b.saleid order by 1"),
        (QStringList{noteNumberToday(1) + "|螺丝", noteNumberToday(2) + "|螺母"}));
}

TEST_F(NoteNumberTest, ATypedNumberOfAnotherNoteIsRefusedUnlessThatNoteIsVoided) {
    // Set before the window is created, as in the other tests of typed numbers.
    editbillcode = true;
    storeNote(7, "SH-7");
    storeNote(8, "SH-8", 2);
    TFrm_SS_SaleInfo1* tab = openNewNote();
    pickCustomer(tab, "zswj");
    pickGoodsRow(tab, "CP0001");
    // Lower case on purpose: sh-7 must count as the stored SH-7.
    typeNumber(tab, "sh-7");
    save(tab);
    EXPECT_EQ(messages.texts(),
              QStringList{"单据编号重复！另一张未作废的送货单已使用此编号，请换一个编号。"});
    // A refused save stores nothing and leaves the row and the typed text in place, ready for
    // another number.
    EXPECT_EQ(value("select count(*) from ss_sale"), "2");
    EXPECT_EQ(tab->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(tab->Edit1->text(), "sh-7");

    // The number of the voided note may be used again.
    messages.clear();
    typeNumber(tab, "SH-8");
    save(tab);
    EXPECT_EQ(messages.texts(), QStringList{});
    // The new note comes first because its key is below 7. The voided SH-8 stays beside it.
    EXPECT_EQ(rows("select billcode,billstate from ss_sale order by saleid"),
              (QStringList{"SH-8|0", "SH-7|0", "SH-8|2"}));
}

TEST_F(NoteNumberTest, ATypedNumberIsStoredWithoutItsBlanks) {
    editbillcode = true;
    storeNote(7, "SH202612170001");
    TFrm_SS_SaleInfo1* tab = openNewNote();
    pickCustomer(tab, "zswj");
    pickGoodsRow(tab, "CP0001");
    // The stored number with a blank behind is still that number.
    typeNumber(tab, "SH202612170001 ");
    save(tab);
    EXPECT_EQ(messages.texts(),
              QStringList{"单据编号重复！另一张未作废的送货单已使用此编号，请换一个编号。"});
    EXPECT_EQ(numbers(), QStringList{"SH202612170001"});

    messages.clear();
    // Blanks on both sides are dropped, while the digits are stored as typed.
    typeNumber(tab, "  SH202612170002 ");
    save(tab);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select billcode from ss_sale order by billcode"),
              (QStringList{"SH202612170001", "SH202612170002"}));
}

class EditedNoteNumberTest : public NoteNumberTest {
protected:
    std::unique_ptr<TFrm_AA_ModalEdit1> editor;

    void TearDown() override {
        WaitForWorkers();
        messages.queueAnswer(ui::MessageAnswer::Yes);
        // The edit window goes first, with its own queued answer; the base class then queues
        // another for its tabs.
        editor.reset();
        NoteNumberTest::TearDown();
    }
    TFrm_SS_SaleInfo1* edit(int saleId) {
        // Replaces the window of an earlier call, so an editor pointer returned before is dead and
        // has to be taken anew.
        editor = std::make_unique<TFrm_AA_ModalEdit1>();
        editor->SaleId = saleId;
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        waitReady(editor->BillFrame);
        return editor->BillFrame;
    }
};

TEST_F(EditedNoteNumberTest, AnEditedNoteKeepsItsOwnNumberButTakesNoOtherNotesNumber) {
    editbillcode = true;
    // Two notes of one number, as an import may store them.
    storeNote(7, "SH-7");
    storeNote(8, "SH-7");
    storeNote(9, "SH-9");
    TFrm_SS_SaleInfo1* f = edit(8);
    // Only the phone changes. Note 8 shares SH-7 with note 7, yet the save passes because its
    // number was not touched.
    f->Edit3->setText("666");
    save(f);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select billcode,phone from ss_sale where saleid=8"), QStringList{"SH-7|666"});

    f = edit(9);
    typeNumber(f, "SH-7");
    save(f);
    EXPECT_EQ(messages.texts(),
              QStringList{"单据编号重复！另一张未作废的送货单已使用此编号，请换一个编号。"});
    EXPECT_EQ(value("select billcode from ss_sale where saleid=9"), "SH-9");
    // Saved stays 0 after the refusal, so the window does not report a change that was not stored.
    EXPECT_EQ(editor->Saved, 0);

    messages.clear();
    typeNumber(f, "SH-10");
    save(f);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(value("select billcode from ss_sale where saleid=9"), "SH-10");
}

} // namespace
