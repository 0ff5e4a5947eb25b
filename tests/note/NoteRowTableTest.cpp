/*
 * Checks the form of ComputeNoteRow that works on the current row of a table, reading its inputs
 * from the columns and writing the results back. The fixture hooks it to the post, so a test
 * enters cells, posts, and reads what the computation left. Further tests open a table with its
 * columns moved or missing, which must lead to a new lookup or to a DbError.
 */
#include "note/NoteRowTable.h"
#include "core/AmountDigits.h"
#include "core/NoteSettings.h"
#include "db/DbFixture.h"
#include "platform/db/DbError.h"

namespace {

// The rows table of a note as the editor holds it: every column of ss_saledetail, computed on each post.
class NoteRowTableTest : public DbFixture {
protected:
    db::MemTable rows;
    NoteSettings settings; // two decimals everywhere, no formulas, mode 0

    void SetUp() override {
        // The condition matches no row, so the table gets the columns of ss_saledetail and starts
        // empty.
        load(rows, "select * from ss_saledetail where 1=0");
        // Runs on each post, of new and edited rows alike; returning true lets the post go on. It
        // reads the fixture's settings at that moment, so a test can change them between two
        // posts.
        rows.setBeforePost([this](db::MemTable& table) {
            ComputeNoteRow(table, settings);
            return true;
        });
    }

    void enter(const QVariantMap& values) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            rows.setValue(it.key(), it.value());
        }
    }
};

TEST_F(NoteRowTableTest, PostReplacesWhatTheComputedColumnsHeld) {
    ASSERT_TRUE(rows.append());
    // The computed columns are filled with wrong values on purpose: those without a formula must
    // come back as 0 or empty, not keep what was entered.
    enter({{"price", 10},
           {"disc", 0.9},
           {"qty", 3},
           {"costprice", 6},
           {"t_weight", 99},
           {"d_t_fuserdef1", 5},
           {"d_marea", 7},
           {"amt", 1000},
           {"b1", "x"},
           {"qy1", "y"}});
    ASSERT_TRUE(rows.post());
    EXPECT_EQ(rows.number("newprice"), 9);
    EXPECT_EQ(rows.number("amt"), 27);
    EXPECT_EQ(rows.number("taxamt"), 0);
    EXPECT_EQ(rows.number("costamt"), 18);
    EXPECT_EQ(rows.number("profit"), 9);
    EXPECT_EQ(rows.number("t_weight"), 0);
    EXPECT_EQ(rows.number("d_t_fuserdef1"), 0);
    EXPECT_EQ(rows.number("d_marea"), 0);
    EXPECT_EQ(rows.text("f1"), "0");
    EXPECT_EQ(rows.text("j1"), "0");
    EXPECT_EQ(rows.text("y1"), "7");
    EXPECT_EQ(rows.text("s1"), "2");
    EXPECT_EQ(rows.text("b1"), "");
    EXPECT_EQ(rows.text("qy1"), "");
}

TEST_F(NoteRowTableTest, EmptyCellsReadAsZeroAndEditedRowsAreComputedAgain) {
    ASSERT_TRUE(rows.append());
    // No discount is entered, so the price is multiplied by 0: the amount is 0 and the profit 0 -
    // 18 = -18.
    enter({{"price", 10}, {"qty", 3}, {"costprice", 6}});
    ASSERT_TRUE(rows.post());
    EXPECT_EQ(rows.number("newprice"), 0);
    EXPECT_EQ(rows.number("profit"), -18);
    settings.calcflag = 3;
    settings.definecalc0 = "(参数1*数量+参数2)*单价";
    ASSERT_TRUE(rows.edit());
    // The quantity 3 is still in the row from the first entry, so the formula gives (10 * 3 + 4) *
    // 2 = 68.
    enter({{"disc", 1}, {"fuserdef1", 10}, {"fuserdef2", 4}, {"price", 2}, {"goodsmodal", "20*30"}});
    ASSERT_TRUE(rows.post());
    EXPECT_EQ(rows.number("amt"), 68);
}

// The positions of the columns are kept for the fields of one opening: the same table opened again with its
// fields in another order is computed into the right columns, and then again without them is refused.
TEST_F(NoteRowTableTest, TableOpenedAgainIsLookedUpAgain) {
    ASSERT_TRUE(rows.append());
    enter({{"price", 10}, {"disc", 1}, {"qty", 3}});
    ASSERT_TRUE(rows.post());
    ASSERT_EQ(rows.number("amt"), 30);

    // With the order reversed, positions remembered from the first opening would point at other
    // columns, and the amounts would be read from and written to the wrong cells.
    QList<db::FieldDef> reversed;
    for (int f = rows.fieldCount() - 1; f >= 0; --f) {
        reversed.append(rows.field(f));
    }
    rows.open(reversed);
    ASSERT_TRUE(rows.append());
    enter({{"price", 4}, {"disc", 1}, {"qty", 5}, {"costprice", 1}});
    ASSERT_TRUE(rows.post());
    EXPECT_EQ(rows.number("amt"), 20);
    EXPECT_EQ(rows.number("newprice"), 4);
    EXPECT_EQ(rows.number("profit"), 15);
    EXPECT_EQ(rows.text("s1"), "2");

    rows.open({{"qty", db::FieldType::Number}});
    ASSERT_TRUE(rows.append());
    // Called directly, so the exception comes from the computation itself and not through a post.
    EXPECT_THROW(ComputeNoteRow(rows, settings), db::DbError);
}

TEST_F(NoteRowTableTest, TableWithoutTheColumnsIsRefused) {
    db::MemTable other;
    other.open({{"qty", db::FieldType::Number}});
    ASSERT_TRUE(other.append());
    EXPECT_THROW(ComputeNoteRow(other, settings), db::DbError);
}

} // namespace
