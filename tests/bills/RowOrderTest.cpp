#include "NewNoteWindowFixture.h"
#include "bills/AA_ModalEdit1.h"
#include "core/PrintDataContract.h"
#include "printing/PrintData.h"
#include "shell/Clt_DM2.h"

using namespace kvxtest;

namespace {

// The key pressed in the rows grid on the row, the cell editor closed first.
void gridKey(TFrm_SS_SaleInfo1* f, int row, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    ui::GridView* grid = f->cxGDBTV_D1;
    if (QWidget* editor = cellEditor(grid))
        QTest::keyClick(editor, Qt::Key_Escape);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    QTest::keyClick(grid, key, modifiers);
    if (QWidget* editor = cellEditor(grid))
        QTest::keyClick(editor, Qt::Key_Escape);
}

// Ctrl+I before the row; the new row's name given as the pop-up would give it.
void insertNamedRow(TFrm_SS_SaleInfo1* f, int row, const QString& name) {
    gridKey(f, row, Qt::Key_I, Qt::ControlModifier);
    db::MemTable& lines = f->FDM_Detail1;
    ASSERT_TRUE(lines.moveTo(row));
    ASSERT_TRUE(lines.edit());
    lines.setValue("name", name);
    ASSERT_TRUE(lines.post());
}

class RowOrderTest : public NewNoteWindowFixture {};

TEST_F(RowOrderTest, ARowInsertedBeforeTheSecondIsStoredAndReadBackSecond) {
    pickCustomer(frame, "zswj");
    typedRow(frame, "甲品", "1", "3");
    typedRow(frame, "乙品", "2", "4");
    typedRow(frame, "丙品", "3", "5");
    insertNamedRow(frame, 1, QStringLiteral("插入品"));
    ASSERT_EQ(column(frame->FDM_Detail1, "name"), (QStringList{"甲品", "插入品", "乙品", "丙品"}));

    save(frame);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select name,rowno from ss_saledetail order by saledetailid"),
              (QStringList{"甲品|1", "插入品|2", "乙品|3", "丙品|4"}));
}

// A stored note edited in its own window: what the editor shows is what every reader of the note gets, and
// the rows that were stored keep their keys.
class EditedRowOrderTest : public EditorFixture {
protected:
    std::unique_ptr<TFrm_AA_ModalEdit1> editor;
    TClt_DM1 dm;

    void SetUp() override {
        EditorFixture::SetUp();
        BuildPrintDataContract();
        Clt_DM1 = &dm;
        // A note stored before rows kept their places: keys out of step with nothing else.
        storeNote(5, "SH-5");
        exec("delete from ss_saledetail");
        exec("insert into "
             "ss_saledetail(saledetailid,saleid,goodsid,name,qty,price,disc,taxrate,amt,barcodecnt) "
             "values(51,5,0,'甲',1,1,1,0,1,1),(52,5,0,'乙',1,1,1,0,1,1),(53,5,0,'丙',1,1,1,0,1,1)");
    }
    void TearDown() override {
        WaitForWorkers();
        messages.queueAnswer(ui::MessageAnswer::Yes);
        editor.reset();
        Clt_DM1 = nullptr;
        EditorFixture::TearDown();
    }
    TFrm_SS_SaleInfo1* edit() {
        editor = std::make_unique<TFrm_AA_ModalEdit1>();
        editor->SaleId = 5;
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        waitReady(editor->BillFrame);
        return editor->BillFrame;
    }
    QStringList printed() {
        EXPECT_EQ(LoadPrintData(PrintDataRows, 5), QString());
        return column(dm.FDM_PrintData2, "名称");
    }
    QStringList onStatement() {
        EXPECT_EQ(LoadStatementData(SqlText(QStringLiteral("a.saleid=?"), {5})), QString());
        return column(dm.FDM_PrintData2, "名称");
    }
    // What the editor, the print and the statement read of the note.
    void expectEverywhere(const QStringList& names) {
        EXPECT_EQ(column(edit()->FDM_Detail1, "name"), names) << "editor";
        EXPECT_EQ(printed(), names) << "print";
        EXPECT_EQ(onStatement(), names) << "statement";
    }
};

TEST_F(EditedRowOrderTest, RowsInsertedIntoAStoredNoteAreReadWhereTheEditorShowedThem) {
    expectEverywhere({"甲", "乙", "丙"});

    TFrm_SS_SaleInfo1* f = edit();
    insertNamedRow(f, 1, QStringLiteral("插入"));
    gridKey(f, 3, Qt::Key_D, Qt::ControlModifier); // 丙, after the question
    typedRow(f, "丁", "1", "2");
    ASSERT_EQ(column(f->FDM_Detail1, "name"), (QStringList{"甲", "插入", "乙", "丁"}));
    save(f);
    EXPECT_EQ(messages.texts(), QStringList{"是否确定删除数据？"});
    expectEverywhere({"甲", "插入", "乙", "丁"});
    EXPECT_EQ(rows("select saledetailid,name from ss_saledetail where saledetailid in (51,52,53) order by 1"),
              (QStringList{"51|甲", "52|乙"}));

    // A second edit puts a row first and takes the first stored one out.
    messages.clear();
    f = edit();
    gridKey(f, 0, Qt::Key_D, Qt::ControlModifier);
    insertNamedRow(f, 0, QStringLiteral("首"));
    save(f);
    expectEverywhere({"首", "插入", "乙", "丁"});
}

TEST_F(EditedRowOrderTest, AnEditOfTheHeaderAloneWritesNoRow) {
    TFrm_SS_SaleInfo1* f = edit();
    f->Edit3->setText("666");
    save(f);
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select count(*) from ss_saledetail where rowno is not null"), QStringList{"0"});
    EXPECT_EQ(value("select phone from ss_sale where saleid=5"), "666");
}

} // namespace
