// The number cells of the note's rows, typed under the decimals settings a shop changes.

#include "NewNoteWindowFixture.h"
#include "bills/AA_ModalEdit1.h"
#include "platform/ui/NumberBox.h"

using namespace kvxtest;

namespace {

struct Setting {
    const char* key;
    const char* value;
};

// A new-note window opened under the settings the case stores first, as the system settings store them.
class NumberCellTest : public NewNoteWindowFixture {
protected:
    // Only updates, so a key without a row in the table is passed over silently. The derived
    // fixtures call this before the base SetUp, so the data connection has to work by then and the
    // window opens with the settings in place.
    void store(const QList<Setting>& settings) {
        for (const Setting& s : settings)
            exec("update xt_accountset set cfgvalues=? where cfgkey=?",
                 {QString::fromLatin1(s.value), QString::fromLatin1(s.key)});
    }

    ui::GridView* grid() const { return frame->cxGDBTV_D1; }
    // Takes the position among the shown columns, which is how the grid's model counts them.
    QModelIndex cell(int row, const char* field) const {
        return grid()->model()->index(row, grid()->shownColumnOfField(QLatin1String(field)));
    }
    // Opens the cell's editor with a double click on it.
    ui::NumberBox* openCell(int row, const char* field) {
        // An editor still open is cancelled first; otherwise the old box could be returned as if
        // it were the new cell's.
        if (QWidget* editor = cellEditor(grid()))
            QTest::keyClick(editor, Qt::Key_Escape);
        const QPoint at = grid()->visualRect(cell(row, field)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
        // Null when no editor opened or it is no NumberBox, so callers assert the result before
        // using it.
        return qobject_cast<ui::NumberBox*>(cellEditor(grid()));
    }
    // Reads the table behind the grid, which may hold more places than the cell shows.
    double stored(int row, const char* field) const {
        return frame->FDM_Detail1.value(row, frame->FDM_Detail1.fieldIndex(QLatin1String(field))).toDouble();
    }
};

struct TypedCase {
    const char* name;
    QList<Setting> settings;
    const char* field;
    const char* typed;   // keys beyond what the cell takes
    double stored;       // what the cell keeps of it
    const char* shown;   // and shows
    const char* refusal; // what the refused key says
};

// Surplus digits are refused as they are typed, not rounded. With three places, 1.2555 stops at
// 1.255 where rounding would give 1.256; with one place, 0.85 stays 0.8.
const TypedCase TypedCases[] = {
    {"quantity_3", {{"point_qty", "3"}}, "qty", "1.2555", 1.255, "1.255", "最多只能输入3位小数！"},
    {"quantity_4", {{"point_qty", "4"}}, "qty", "0.12345", 0.1234, "0.1234", "最多只能输入4位小数！"},
    {"quantity_1", {{"point_qty", "1"}}, "qty", "2.55", 2.5, "2.5", "最多只能输入1位小数！"},
    {"quantity_0", {{"point_qty", "0"}, {"comma_qty", "0"}}, "qty", "1500.", 1500, "1500", "只能输入整数！"},
    // the digit after a refused point is no digit of a whole number: 2, not 25
    {"quantity_0_with_a_decimal",
     {{"point_qty", "0"}, {"comma_qty", "0"}},
     "qty",
     "2.5",
     2,
     "2",
     "只能输入整数！"},
    {"quantity_3_separated",
     {{"point_qty", "3"}, {"comma_qty", "1"}},
     "qty",
     "1234.5678",
     1234.567,
     "1,234.567",
     "最多只能输入3位小数！"},
    {"price_4", {{"point_price", "4"}}, "price", "4.91234", 4.9123, "4.9123", "最多只能输入4位小数！"},
    {"price_0", {{"point_price", "0"}}, "price", "5.", 5, "5", "只能输入整数！"},
    {"discount_3", {{"point_ratio", "3"}}, "disc", "0.8755", 0.875, "0.875", "最多只能输入3位小数！"},
    {"discount_1", {{"point_ratio", "1"}}, "disc", "0.85", 0.8, "0.8", "最多只能输入1位小数！"},
};

class TypedNumberCell : public NumberCellTest, public ::testing::WithParamInterface<TypedCase> {
protected:
    void SetUp() override {
        // The settings must be stored before the base class opens the window.
        store(GetParam().settings);
        NumberCellTest::SetUp();
    }
};

TEST_P(TypedNumberCell, TakesThePlacesOfItsSettingAndRefusesOneMore) {
    const TypedCase& c = GetParam();
    typedRow(frame, "门锁", "10", "2");
    ui::NumberBox* box = openCell(0, c.field);
    ASSERT_TRUE(box);
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    // Checked before Return, which ends the editing; the box may be gone after that.
    EXPECT_EQ(box->lastRefusal(), QString::fromUtf8(c.refusal));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    // Value and text are compared separately: with separators on, 1234.567 is kept and 1,234.567
    // is shown.
    EXPECT_DOUBLE_EQ(stored(0, c.field), c.stored);
    EXPECT_EQ(cell(0, c.field).data().toString(), QString::fromUtf8(c.shown));
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, TypedNumberCell, ::testing::ValuesIn(TypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// How a cleared cell is left: Enter, Tab, or a click on another row.
enum class Leave { Enter, Tab, Click };

struct ClearedCase {
    const char* name;
    const char* field;
    Leave leave;
    const char* shown;
    // Expected amount of the row once the cell is cleared.
    double amount;
};

const ClearedCase ClearedCases[] = {
    {"quantity_enter", "qty", Leave::Enter, "0.00", 0}, {"quantity_tab", "qty", Leave::Tab, "0.00", 0},
    {"quantity_click", "qty", Leave::Click, "0.00", 0}, {"price_enter", "price", Leave::Enter, "0.00", 0},
    {"price_click", "price", Leave::Click, "0.00", 0},
};

class ClearedNumberCell : public NumberCellTest, public ::testing::WithParamInterface<ClearedCase> {};

TEST_P(ClearedNumberCell, HoldsZeroAndShowsIt) {
    const ClearedCase& c = GetParam();
    typedRow(frame, "门锁", "10", "122.08");
    // The second row is the target of the click that leaves the cell, and shows that clearing
    // touches one row only.
    typedRow(frame, "电线", "1", "4.91");
    ui::NumberBox* box = openCell(0, c.field);
    ASSERT_TRUE(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // The box is really empty here, so the zero found later comes from leaving the cell and not
    // from the key.
    ASSERT_EQ(box->cleanText(), QString());
    switch (c.leave) {
    case Leave::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Leave::Tab:
        QTest::keyClick(box, Qt::Key_Tab);
        break;
    case Leave::Click:
        // The name cell of the other row is clicked, so the edit must be taken over without any
        // key.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(cell(1, "name")).center());
        break;
    }
    QApplication::processEvents();
    EXPECT_EQ(stored(0, c.field), 0.0);
    EXPECT_EQ(cell(0, c.field).data().toString(), QString::fromUtf8(c.shown));
    // With quantity or price at zero the amount has to follow, rather than keep its former value.
    EXPECT_EQ(stored(0, "amt"), c.amount);
    // the other row is untouched
    EXPECT_EQ(column(frame->FDM_Detail1, "amt")[1], "4.91");
}

INSTANTIATE_TEST_SUITE_P(Leaving, ClearedNumberCell, ::testing::ValuesIn(ClearedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A note stored with four places of price; the setting was lowered to two since.
class StoredNumberCell : public NumberCellTest {
protected:
    std::unique_ptr<TFrm_AA_ModalEdit1> edit;

    void SetUp() override {
        // Two places are in force before either window opens.
        store({{"point_price", "2"}});
        NumberCellTest::SetUp();
        storeNote(7, "SH-007");
        // Written by SQL because a two-place cell would refuse these digits. The amount 4.6912 is
        // twice 2.3456.
        exec("update ss_saledetail set price=2.3456,amt=4.6912 where saleid=7");
        edit = std::make_unique<TFrm_AA_ModalEdit1>();
        edit->SaleId = 7;
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
        // From here grid(), cell(), openCell() and stored() work on the edit window. The base
        // class's new-note window stays open behind it.
        frame = edit->BillFrame;
        ASSERT_TRUE(frame);
        waitReady(frame);
    }
    void TearDown() override {
        WaitForWorkers();
        messages.queueAnswer(ui::MessageAnswer::Yes);
        // The edit window is closed before the base class deletes its own, each with an answer
        // queued beforehand.
        edit.reset();
        NumberCellTest::TearDown();
    }
};

TEST_F(StoredNumberCell, APassedThroughCellKeepsThePlacesItDoesNotShow) {
    ui::NumberBox* box = openCell(0, "price");
    ASSERT_TRUE(box);
    // The editor shows 2.3456 rounded to two places. Return without typing must not write that
    // 2.35 back, or merely passing through the cell would change the price.
    EXPECT_EQ(box->cleanText(), "2.35");
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(stored(0, "price"), 2.3456);
    // a typed price replaces it
    box = openCell(0, "price");
    ASSERT_TRUE(box);
    box->selectAll();
    QTest::keyClicks(box, "2.4");
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(stored(0, "price"), 2.4);
}

} // namespace
