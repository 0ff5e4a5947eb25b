/*
 * Runs small sets of rows through ValidateNote and compares the text it returns, where an empty
 * text means the note passes. Each case posts its rows into a table with the columns of
 * ss_saledetail, and the whole table is then validated at once. No computation is hooked to the
 * post here, so the amount that is checked is the one the case gives.
 */
#include "note/NoteLimits.h"
#include "NoteFixture.h"
#include "core/LoadQuery.h"
#include "note/NoteValidation.h"
#include "platform/db/MemTable.h"

#include <limits>

namespace {

// One row's qty, price and amount.
struct Numbers {
    double qty, price, amt;
};

struct LimitCase {
    const char* title;
    QList<Numbers> rows;
    const char* refusal;
};

class NoteLimitsTest : public kvxtest::NoteFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(NoteLimitsTest, ANoteBeyondWhatItsColumnsAndCapitalAmountHoldIsRefusedBeforeTheSave) {
    db::MemTable rows;
    // Loaded for its columns: the test stores no note 0, so the row numbers in the refusals count
    // from the case's own first row.
    LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a", "*", "saledetailid asc", 1,
              SqlText::equals("saleid", 0));
    int n = 0;
    for (const Numbers& r : GetParam().rows) {
        rows.append();
        rows.setValue("goodsid", ++n);
        rows.setValue("tablecode", QStringLiteral("CP%1").arg(n));
        rows.setValue("name", QStringLiteral("产品%1").arg(n));
        rows.setValue("qty", r.qty);
        rows.setValue("price", r.price);
        rows.setValue("amt", r.amt);
        ASSERT_TRUE(rows.post());
    }
    NoteTotals totals{};
    EXPECT_EQ(ValidateNote("张三", "客户名称：", rows, settings, totals), QString::fromUtf8(GetParam().refusal));
}

constexpr double Inf = std::numeric_limits<double>::infinity();

// Two rows of 6e11 each pass alone, but their total of 1.2e12 does not. In the negative case the
// total is only 1e11, yet row 2 is refused because the size of -1e12 is over the limit.
INSTANTIATE_TEST_SUITE_P(
    , NoteLimitsTest,
    ::testing::Values(
        LimitCase{"TheLargestCapitalAmountPasses", {{1, 999999999999.99, 999999999999.99}}, ""},
        LimitCase{"ARowAmountPastQianYiIsRefused",
                  {{1, 2, 2}, {1e6, 1.308e12, 1.308e18}},
                  "产品明细：第(2)行的金额超出可保存的范围，不能大于999999999999.99（大写金额到仟亿）！"},
        LimitCase{"RowsWithinTheLimitWhoseTotalIsNotAreRefused",
                  {{1, 6e11, 6e11}, {1, 6e11, 6e11}},
                  "总金额超出可保存的范围，不能大于999999999999.99（大写金额到仟亿）！"},
        LimitCase{"AQuantityPastTheEditorsRangeIsRefused",
                  {{1e308, 0, 0}},
                  "产品明细：第(1)行的数量超出可保存的范围，不能大于999999999999999！"},
        LimitCase{"ANumberThatIsNoFiniteNumberIsRefused",
                  {{1, Inf, Inf}},
                  "产品明细：第(1)行的单价超出可保存的范围，不能大于999999999999999！"},
        LimitCase{"ANegativeAmountCountsByItsSize",
                  {{1, 5e11, 5e11}, {-1, 1e12, -1e12}, {1, 6e11, 6e11}},
                  "产品明细：第(2)行的金额超出可保存的范围，不能大于999999999999.99（大写金额到仟亿）！"}),
    [](const auto& info) { return std::string(info.param.title); });

} // namespace
