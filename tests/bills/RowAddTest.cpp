// Adding and inserting rows while a cell of the row being typed is still open.

#include "NewNoteWindowFixture.h"

#include <QToolButton>

using namespace kvxtest;

namespace {

// Which cell is open when the row is added: the name after a pick, or the price typed after Enter from the
// quantity.
enum class Open { NameAfterPick, PriceAfterQuantity };

// How the row is added.
enum class Command { AddClicked, AddByAltA, InsertByCtrlI };

struct AddCase {
    const char* name;
    Open open;
    Command command;
};

const AddCase AddCases[] = {
    {"add_clicked_after_pick", Open::NameAfterPick, Command::AddClicked},
    {"add_clicked_while_price_typed", Open::PriceAfterQuantity, Command::AddClicked},
    {"add_by_alt_a_while_price_typed", Open::PriceAfterQuantity, Command::AddByAltA},
    {"insert_by_ctrl_i_after_pick", Open::NameAfterPick, Command::InsertByCtrlI},
    {"insert_by_ctrl_i_while_price_typed", Open::PriceAfterQuantity, Command::InsertByCtrlI},
};

class RowAddTest : public NewNoteWindowFixture, public ::testing::WithParamInterface<AddCase> {
protected:
    ui::GridView* grid() const { return frame->cxGDBTV_D1; }

    // Leaves the cell editor open on row 0 with text typed into it; returns the row's expected name, quantity
    // and price.
    QStringList typeIntoOpenCell(Open open) {
        if (open == Open::NameAfterPick) {
            pickGoodsRow(frame, "CP0005"); // 铰链, 50.00; the name's editor is open after the pick
            QWidget* editor = cellEditor(grid());
            EXPECT_TRUE(editor);
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                line->selectAll();
                line->insert(QStringLiteral("铰链大号"));
            }
            return {"铰链大号", "1", "50"};
        }
        newRow(frame, "name");
        typeCells(frame, "name", {"门锁"});
        typeCells(frame, "qty", {"10"}); // Enter goes on to the price's editor
        QWidget* editor = cellEditor(grid());
        EXPECT_TRUE(editor);
        if (editor)
            QTest::keyClicks(editor, "122.08");
        return {"门锁", "10", "122.08"};
    }

    void run(Command command) {
        QWidget* editor = cellEditor(grid());
        ASSERT_TRUE(editor);
        switch (command) {
        case Command::AddClicked:
            QTest::mouseClick(frame->SpBtAdd, Qt::LeftButton);
            break;
        case Command::AddByAltA:
            // The button's mnemonic clicks it a moment later, as a click shows.
            QTest::keyClick(editor, Qt::Key_A, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return frame->FDM_Detail1.rowCount() == 2; }, 2000));
            break;
        case Command::InsertByCtrlI:
            QTest::keyClick(editor, Qt::Key_I, Qt::ControlModifier);
            break;
        }
        QApplication::processEvents();
    }
};

TEST_P(RowAddTest, TheTypedRowKeepsItsTextAndTheEditorOpensOnTheNewRow) {
    const AddCase& c = GetParam();
    const QStringList typed = typeIntoOpenCell(c.open);
    run(c.command);
    const bool inserted = c.command == Command::InsertByCtrlI;
    const int newRow = inserted ? 0 : 1;
    const int typedRow = inserted ? 1 : 0;
    const db::MemTable& rows = frame->FDM_Detail1;
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(column(rows, "name")[typedRow], typed[0]);
    EXPECT_EQ(column(rows, "qty")[typedRow], typed[1]);
    EXPECT_EQ(column(rows, "price")[typedRow], typed[2]);
    EXPECT_EQ(column(rows, "name")[newRow], "");
    EXPECT_EQ(column(rows, "qty")[newRow], "1");

    // The editor is open on the new row's first cell, the only row marked.
    QWidget* editor = cellEditor(grid());
    ASSERT_TRUE(editor);
    EXPECT_EQ(grid()->currentIndex().row(), newRow);
    EXPECT_EQ(grid()->currentIndex().column(), 0);
    EXPECT_EQ(grid()->indexWidget(grid()->currentIndex()), editor);
    EXPECT_EQ(grid()->selectedRows(), QList<int>{newRow});
    EXPECT_EQ(rows.currentRow(), newRow);

    // The next pick goes into the new row.
    QTest::keyClick(editor, Qt::Key_Down);
    waitForPicker(frame->Frm_AA_TwoQuery1);
    QTest::keyClicks(frame->Frm_AA_TwoQuery1->Edit1, "CP0012");
    waitForPicker(frame->Frm_AA_TwoQuery1);
    QTest::keyClick(frame->Frm_AA_TwoQuery1->Edit1, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(column(rows, "name")[newRow], "锁芯");
    EXPECT_EQ(column(rows, "name")[typedRow], typed[0]);
    EXPECT_EQ(column(rows, "price")[typedRow], typed[2]);

    // "删除一行" deletes the marked row.
    if (QWidget* open = cellEditor(grid()))
        QTest::keyClick(open, Qt::Key_Escape);
    const int marked = grid()->selectedRows().value(0, -1);
    ASSERT_GE(marked, 0);
    const QString markedName = column(rows, "name")[marked];
    messages.queueAnswer(ui::MessageAnswer::Yes);
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_NE(column(rows, "name")[0], markedName);
    EXPECT_EQ(column(rows, "name")[0], typed[0]);
}

INSTANTIATE_TEST_SUITE_P(OpenEditor, RowAddTest, ::testing::ValuesIn(AddCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RowAddSequence : public NewNoteWindowFixture {};

TEST_F(RowAddSequence, AddingRowsOneAfterAnotherLeavesNoEmptyRowBehind) {
    ui::GridView* grid = frame->cxGDBTV_D1;
    for (const char* code : {"CP0001", "CP0002", "CP0003"}) {
        QTest::mouseClick(frame->SpBtAdd, Qt::LeftButton);
        QWidget* editor = cellEditor(grid);
        ASSERT_TRUE(editor) << code;
        QTest::keyClick(editor, Qt::Key_Down);
        waitForPicker(frame->Frm_AA_TwoQuery1);
        QTest::keyClicks(frame->Frm_AA_TwoQuery1->Edit1, code);
        waitForPicker(frame->Frm_AA_TwoQuery1);
        QTest::keyClick(frame->Frm_AA_TwoQuery1->Edit1, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(column(frame->FDM_Detail1, "name"), (QStringList{"螺丝", "螺母", "垫片"}));
}

} // namespace
