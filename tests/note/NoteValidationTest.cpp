/*
 * Checks ValidateNote, which returns the first reason to refuse a note, or an empty text, and
 * fills in the totals. Detail rows are built in a MemTable with the columns of ss_saledetail,
 * posted one by one, and passed in with the customer and its caption. The parameterised suite
 * covers the refusals and their order; a separate test covers the setting that allows negative
 * totals.
 */
#include "note/NoteValidation.h"
#include "NoteFixture.h"
#include "core/LoadQuery.h"
#include "platform/db/MemTable.h"

namespace {

// One row: goodsid (-1 null), code and name (nullptr null), amount.
struct Row {
    int goodsid;
    const char* code;
    const char* name;
    double amt = 1;
};

struct ValidationCase {
    const char* title;
    QString customer;
    QList<Row> rows;
    QString refusal;
};

class NoteValidationTest : public kvxtest::NoteFixture,
                           public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(NoteValidationTest, RefusesWithTheFirstReason) {
    db::MemTable rows;
    // No detail is stored under saleid 0, so the query brings the columns and no rows; the rows
    // come from append below.
    LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a", "*", "saledetailid asc", 1,
              SqlText::equals("saleid", 0));
    for (const Row& r : GetParam().rows) {
        rows.append();
        // A field that is skipped here stays null, which is a different input from 0 or an empty
        // text.
        if (r.goodsid >= 0)
            rows.setValue("goodsid", r.goodsid);
        if (r.code)
            rows.setValue("tablecode", QString::fromUtf8(r.code));
        if (r.name)
            rows.setValue("name", QString::fromUtf8(r.name));
        rows.setValue("amt", r.amt);
        rows.setValue("qty", 1);
        ASSERT_TRUE(rows.post());
    }
    NoteTotals totals{};
    EXPECT_EQ(ValidateNote(GetParam().customer, "客户名称：", rows, settings, totals), GetParam().refusal);
}

// The totals sit on both sides of zero: 1 + -1.01 gives -0.01 and is refused, while 1 + -1 gives 0
// and passes.
INSTANTIATE_TEST_SUITE_P(
    , NoteValidationTest,
    ::testing::Values(ValidationCase{"NoCustomer", "", {{1, "A", "a"}}, "客户名称不能为空，请重新选择！"},
                      ValidationCase{"NoRows", "张三", {}, "产品明细不能为空，请新增！"},
                      ValidationCase{"RowThreeOfTheThreeSearches",
                                     "张三",
                                     {{-1, "", "x"}, {5, "CP1", "螺丝"}, {0, nullptr, nullptr}},
                                     "产品明细：第(3)行为空，请删除！"},
                      ValidationCase{"BlankAddedRowWouldBeANamelessProduct",
                                     "张三",
                                     {{5, "CP1", "螺丝"}, {0, "", ""}},
                                     "产品明细：第(2)行为空，请删除！"},
                      ValidationCase{"TypedRowsPass", "张三", {{0, "", "手写品"}, {0, "X9", nullptr}}, ""},
                      ValidationCase{"NegativeTotal",
                                     "张三",
                                     {{1, "A", "a", 1}, {2, "B", "b", -1.01}},
                                     "总金额不能为负数！"},
                      ValidationCase{"ZeroTotal", "张三", {{1, "A", "a", 1}, {2, "B", "b", -1}}, ""}),
    [](const auto& info) { return std::string(info.param.title); });

class NoteTotalsTest : public kvxtest::NoteFixture {};

TEST_F(NoteTotalsTest, ANegativeTotalPassesWhenAllowedAndTheCaptionNamesTheCustomer) {
    db::MemTable rows;
    LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a", "*", "saledetailid asc", 1,
              SqlText::equals("saleid", 0));
    rows.append();
    rows.setValue("goodsid", 1);
    rows.setValue("tablecode", "A");
    rows.setValue("name", "a");
    rows.setValue("amt", -0.01);
    rows.setValue("qty", 2);
    rows.post();
    NoteTotals totals{};
    // The amount is negative as well, but the blank customer is reported first, under the caption
    // without its colon.
    EXPECT_EQ(ValidateNote("", "收货单位：", rows, settings, totals), "收货单位不能为空，请重新选择！");
    settings.amtminus = true;
    EXPECT_EQ(ValidateNote("张三", "客户名称：", rows, settings, totals), "");
    EXPECT_EQ(totals[TotalAmountIndex], -0.01);
    // Slot 0 holds the sum of qty, here 2 from the single row.
    EXPECT_EQ(totals[0], 2);
}

} // namespace
