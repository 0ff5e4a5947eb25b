/*
 * Checks how one row of a note is computed and how the quantity behind its amount is found again.
 * CalcSettings and TestRow describe a case in plain literals; value() and input() turn them into
 * what ComputeNoteRow takes, and its results are compared mostly as NumberText. The later tests
 * hand a computed row to PricedQuantity as stored amounts, sometimes under other settings than it
 * was computed with. Others change formulas between computations, stretch them to the length
 * limit, or compute on two threads at once.
 */
#include "note/NoteRowComputation.h"
#include "core/AmountDigits.h"
#include "core/NoteSettings.h"
#include "core/NumberText.h"
#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The calculation settings of one case; by default two decimals everywhere, no unit, no formulas, mode 0.
struct CalcSettings {
    // Chooses what the discounted price is multiplied by: 0 the quantity, 1 the total weight from
    // weightcalc, 2 the quantity times the value of modalcalc. 3 takes the whole amount from
    // definecalc0 instead.
    int calcflag = 0;
    const char* modalcalc = "";
    const char* definecalc0 = "";
    // The three formulas for d_t_fuserdef1 to d_t_fuserdef3 are evaluated whatever the amount mode
    // is, as are those for weight and area.
    const char* definecalc1 = "";
    const char* definecalc2 = "";
    const char* definecalc3 = "";
    const char* weightcalc = "";
    // mareacalc1 fills d_marea and mareacalc2 fills t_marea; neither is derived from the other.
    const char* mareacalc1 = "";
    const char* mareacalc2 = "";
    int point_qty = 2;
    int point_weight = 2;
    int point_marea = 2;
    int point_price = 2;
    int point_amt = 2;
    const char* amtunit = "";

    // Starts from a default NoteSettings, so a setting that is not copied here keeps its default.
    // The texts are read as UTF-8 because the operands of the formulas are Chinese words.
    NoteSettings value() const {
        NoteSettings s;
        s.calcflag = calcflag;
        s.modalcalc = QString::fromUtf8(modalcalc);
        s.definecalc0 = QString::fromUtf8(definecalc0);
        s.definecalc1 = QString::fromUtf8(definecalc1);
        s.definecalc2 = QString::fromUtf8(definecalc2);
        s.definecalc3 = QString::fromUtf8(definecalc3);
        s.weightcalc = QString::fromUtf8(weightcalc);
        s.mareacalc1 = QString::fromUtf8(mareacalc1);
        s.mareacalc2 = QString::fromUtf8(mareacalc2);
        s.point_qty = point_qty;
        s.point_weight = point_weight;
        s.point_marea = point_marea;
        s.point_price = point_price;
        s.point_amt = point_amt;
        s.amtunit = QString::fromUtf8(amtunit);
        return s;
    }
};

// A row of one case; no discount and no tax unless the case says so.
struct TestRow {
    double price = 0;
    double qty = 0;
    double d_weight = 0;
    double width = 0;
    double height = 0;
    // A factor on the price: 0.9 turns 10 into 9. Zero does not mean "no discount" but makes the
    // price 0, which is why the default is 1.
    double disc = 1;
    double taxrate = 0;
    double costprice = 0;
    // Element 0 is the operand 参数1 and element 14 is 参数15.
    std::array<double, 15> fuserdef{};
    const char* goodsmodal = "";

    // The values go in by position, so they must follow the member order of NoteRowInput. Two
    // doubles swapped here would still compile and feed the wrong operands.
    NoteRowInput input() const {
        return {price, qty,     d_weight,  width,    height,
                disc,  taxrate, costprice, fuserdef, QString::fromUtf8(goodsmodal)};
    }
};

using Expected = std::vector<std::pair<const char*, const char*>>;

// A computed column as text: numbers in NumberText, digit columns as they are.
QString columnText(const NoteRowResult& result, QLatin1StringView column) {
    // The column tables pair each name with a pointer to a member of the result, so a number is
    // found by name without a branch per column.
    for (const NoteRowNumberColumn& c : NoteRowAmountColumns) {
        if (column == QLatin1StringView(c.name)) {
            return NumberText(result.*c.member);
        }
    }
    for (const NoteRowNumberColumn& c : NoteRowCostColumns) {
        if (column == QLatin1StringView(c.name)) {
            return NumberText(result.*c.member);
        }
    }
    // AmountDigitColumns and result.digits run in parallel: the position of the name is the
    // position of the digit.
    for (std::size_t place = 0; place < AmountDigitColumns.size(); ++place) {
        if (column == AmountDigitColumns[place]) {
            return result.digits[place];
        }
    }
    // The failure is recorded here because the empty text returned below would otherwise match a
    // case that expects an empty digit column.
    ADD_FAILURE() << "no column " << column.data();
    return {};
}

// One computation and the columns it is checked on. Columns that are not listed in expected are
// not compared.
struct RowCase {
    const char* name;
    CalcSettings settings;
    TestRow row;
    Expected expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of the bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class NoteRowComputationTest : public testing::TestWithParam<RowCase> {};

TEST_P(NoteRowComputationTest, ComputesTheRow) {
    const RowCase& c = GetParam();
    const NoteRowResult result = ComputeNoteRow(c.row.input(), c.settings.value());
    for (const auto& [column, text] : c.expected) {
        EXPECT_EQ(columnText(result, QLatin1StringView(column)), QString::fromUtf8(text)) << column;
    }
}

// 规格尺寸 stands for the value of the row's goodsmodal read as an expression: "1000*600" gives
// 600000, and the two divisions make it 0.6.
const char* const SizeInMetres = "规格尺寸/1000/1000";
const char* const AllTen = "(参数1+参数2+参数3+参数4+参数5+参数6+参数7+参数8+参数9+参数10)";
// The discounted price is 9, so the amount is 27. The cost takes no discount, 6 * 3 = 18, which
// leaves a profit of 9.
const TestRow Plain = {.price = 10, .qty = 3, .disc = 0.9, .costprice = 6};
// The total weight is 4 * 2.5 = 10, so weight mode gives an amount of 10 * 10 = 100 and a cost of
// 10 * 8 = 80.
const TestRow Weighed = {.price = 10, .qty = 4, .d_weight = 2.5, .costprice = 8};
// With the size factor 0.6 the amount is 2 * 0.6 * 5 = 6 and the cost 2 * 0.6 * 3 = 3.6. Where the
// size or its formula is empty or cannot be read, the factor drops out and the amount is 2 * 5 =
// 10.
const TestRow Panel = {.price = 5, .qty = 2, .costprice = 3, .goodsmodal = "1000*600"};
const TestRow TaxedRow = {.price = 11.11, .qty = 3, .taxrate = 0.13, .costprice = 10};
// One pane is 1000 * 500 / 1000 / 1000 = 0.5 and two make 1, so the amount is 80. The cost of 50
// comes from the same amount formula with the cost price put in for 单价.
const TestRow Glass = {.price = 80, .qty = 2, .width = 1000, .height = 500, .costprice = 50};
// An empty formula gives 0. The case with failing formulas expects the same zeros, since a formula
// that does not evaluate leaves the price, amount and cost of the row untouched.
const Expected NoFormulaResults = {{"d_t_fuserdef1", "0"}, {"d_t_fuserdef2", "0"}, {"d_t_fuserdef3", "0"},
                                   {"t_weight", "0"},      {"d_marea", "0"},       {"t_marea", "0"}};

// Takes the first list by value, so the shared constant it is called with stays as it is.
Expected with(Expected a, const Expected& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TestRow withModal(TestRow row, const char* goodsmodal) {
    row.goodsmodal = goodsmodal;
    return row;
}

// Fewer than fifteen parameters leave the rest at zero, and the discount stays at TestRow's
// default of 1.
TestRow withParameters(std::array<double, 15> fuserdef, double qty = 0, double price = 0) {
    return {.price = price, .qty = qty, .fuserdef = fuserdef};
}

// Operands are put into the formula as text, so order matters. With quantity 3, 参数数量 becomes 参数3
// and yields 7, and 参数1数量 becomes 参数13 and yields 4. 参数10 must not be taken for 参数1 and a zero: 5
// - 2 + 0.5 gives 3.5. The three user totals are rounded to the amount's places first and then to
// their own: 1.2345 becomes 1.235 and then 1.24, where one rounding would give 1.23. A negative
// amount puts its sign in the place above the leading digit and the unit one place higher.
const RowCase Cases[] = {
    {"PlainRow",
     {},
     Plain,
     with(NoFormulaResults, {{"newprice", "9"},
                             {"taxamt", "0"},
                             {"amt", "27"},
                             {"costamt", "18"},
                             {"profit", "9"},
                             {"f1", "0"},
                             {"j1", "0"},
                             {"y1", "7"},
                             {"s1", "2"},
                             {"b1", ""},
                             {"q1", ""},
                             {"qy1", ""}})},
    {"TaxIsRoundedToTheAmountPlaces",
     {},
     TaxedRow,
     {{"taxamt", "4.33"},
      {"amt", "37.66"},
      {"costamt", "30"},
      {"profit", "7.66"},
      {"f1", "6"},
      {"j1", "6"},
      {"y1", "7"},
      {"s1", "3"},
      {"b1", ""}}},
    {"TaxedRowOfTenAtTheDiscountedPrice",
     {},
     {.price = 2.8, .qty = 10, .disc = 0.9, .taxrate = 0.13},
     {{"newprice", "2.52"}, {"taxamt", "3.28"}, {"amt", "28.48"}}},
    {"TaxAtNoPlaces",
     {.point_amt = 0},
     TaxedRow,
     {{"taxamt", "4"}, {"amt", "37"}, {"costamt", "30"}, {"profit", "7"}}},
    {"TaxAtThreePlaces",
     {.point_amt = 3},
     TaxedRow,
     {{"taxamt", "4.333"}, {"amt", "37.663"}, {"profit", "7.663"}}},
    {"TaxAtFourPlaces", {.point_amt = 4}, TaxedRow, {{"taxamt", "4.3329"}, {"amt", "37.6629"}}},
    {"TaxOnAWeighedAmount",
     {.calcflag = 1, .weightcalc = "数量*单重"},
     {.price = 12.5, .qty = 1009, .d_weight = 0.5, .taxrate = 0.13},
     {{"t_weight", "504.5"}, {"taxamt", "819.81"}, {"amt", "7126.06"}}},
    {"WeightMode",
     {.calcflag = 1, .weightcalc = "数量*单重"},
     Weighed,
     {{"t_weight", "10"}, {"amt", "100"}, {"costamt", "80"}}},
    {"WeightModeWithoutWeightFormula",
     {.calcflag = 1},
     Weighed,
     {{"t_weight", "0"}, {"amt", "0"}, {"costamt", "0"}, {"profit", "0"}}},
    {"SizeMode", {.calcflag = 2, .modalcalc = SizeInMetres}, Panel, {{"amt", "6"}, {"costamt", "3.6"}}},
    {"SizeModeWithoutGoodsModal",
     {.calcflag = 2, .modalcalc = SizeInMetres},
     withModal(Panel, ""),
     {{"amt", "10"}, {"costamt", "6"}}},
    {"SizeModeWithUnreadableGoodsModal",
     {.calcflag = 2, .modalcalc = SizeInMetres},
     withModal(Panel, "1000x600"),
     {{"amt", "10"}, {"costamt", "6"}}},
    {"SizeModeWithoutSizeFormula", {.calcflag = 2}, Panel, {{"amt", "10"}, {"costamt", "6"}}},
    {"FormulaModeGlass",
     {.calcflag = 3,
      .definecalc0 = "数量*(宽*高/1000/1000)*单价",
      .mareacalc1 = "宽*高/1000/1000",
      .mareacalc2 = "数量*(宽*高/1000/1000)"},
     Glass,
     {{"d_marea", "0.5"}, {"t_marea", "1"}, {"amt", "80"}, {"costamt", "50"}, {"profit", "30"}}},
    {"FormulaModeTiles",
     {.calcflag = 3, .definecalc0 = "(参数1*数量+参数2)*单价"},
     withParameters({10, 4}, 3, 2),
     {{"amt", "68"}}},
    {"FormulaModeWithGoodsModal",
     {.calcflag = 3, .modalcalc = SizeInMetres, .definecalc0 = "数量*规格尺寸*单价"},
     Panel,
     {{"amt", "6"}, {"costamt", "3.6"}}},
    {"FormulaModeWithoutFormula",
     {.calcflag = 3},
     Plain,
     {{"amt", "0"}, {"costamt", "0"}, {"profit", "0"}, {"taxamt", "0"}}},
    {"TwoDigitParametersBeforeOne",
     {.definecalc1 = AllTen},
     withParameters({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
     {{"d_t_fuserdef1", "55"}}},
    {"TenthParameterIsNotTheFirstFollowedByZero",
     {.definecalc1 = "参数10-参数1+参数15"},
     withParameters({2, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0.5}),
     {{"d_t_fuserdef1", "3.5"}}},
    {"ReplacedQuantityCompletesAParameter",
     {.definecalc1 = "参数数量"},
     withParameters({0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 3),
     {{"d_t_fuserdef1", "7"}}},
    {"ReplacedQuantityExtendsAParameter",
     {.definecalc1 = "参数1数量"},
     withParameters({9, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 3),
     {{"d_t_fuserdef1", "4"}}},
    {"TotalRoundedByAmountDecimalsFirst",
     {.definecalc1 = "数量*参数1", .point_amt = 0},
     withParameters({0.333}, 2),
     {{"d_t_fuserdef1", "1"}}},
    {"TotalRoundedByBothDecimals",
     {.definecalc1 = "数量*参数1"},
     withParameters({0.333}, 2),
     {{"d_t_fuserdef1", "0.67"}}},
    {"SecondAndThirdTotalsUseAreaAndWeightDecimals",
     {.definecalc2 = "参数1", .definecalc3 = "参数1", .point_weight = 2, .point_marea = 1, .point_amt = 3},
     withParameters({1.2345}),
     {{"d_t_fuserdef2", "1.2"}, {"d_t_fuserdef3", "1.24"}}},
    {"ParameterInExponentFormFails",
     {.definecalc1 = "数量*参数1"},
     withParameters({0.000001}, 2),
     {{"d_t_fuserdef1", "0"}}},
    {"SizeTokenNotInRowFormula", {.definecalc1 = SizeInMetres}, Panel, {{"d_t_fuserdef1", "0"}}},
    {"FailingFormulasChangeOnlyTheirResults",
     {.definecalc1 = "数量/0", .weightcalc = "数量*重量", .mareacalc1 = "数量+"},
     Plain,
     with(NoFormulaResults, {{"newprice", "9"}, {"amt", "27"}, {"costamt", "18"}, {"profit", "9"}})},
    {"EmptyDiscountReadsAsZero",
     {},
     {.price = 10, .qty = 3, .disc = 0, .costprice = 6},
     {{"newprice", "0"}, {"amt", "0"}, {"costamt", "18"}, {"profit", "-18"}}},
    {"NegativeAmountInDigitColumns",
     {.amtunit = "¥"},
     {.price = 12.5, .qty = -1},
     {{"amt", "-12.5"},
      {"f1", "0"},
      {"j1", "5"},
      {"y1", "2"},
      {"s1", "1"},
      {"b1", "-"},
      {"q1", "¥"},
      {"w1", ""}}},
    {"DiscountedPriceRounded", {}, {.price = 1.005, .qty = 1}, {{"newprice", "1.01"}, {"amt", "1.01"}}},
};

// The names of the cases become parts of test names, so GoogleTest needs them unique and without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, NoteRowComputationTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// One row under each amount mode, with the formulas of every mode set.
class AmountModeTest : public testing::TestWithParam<std::tuple<int, const char*, const char*>> {};

// The formulas of every mode are set together and each mode leads to a different amount, so a
// computation that took the wrong one would show. The weight is 6 under each mode, even where the
// amount does not use it.
TEST_P(AmountModeTest, TakesTheAmountOfItsMode) {
    const auto [mode, amt, costamt] = GetParam();
    const NoteSettings settings = CalcSettings{.calcflag = mode,
                                               .modalcalc = "规格尺寸",
                                               .definecalc0 = "数量*单价+1",
                                               .weightcalc = "数量*单重"}
                                      .value();
    const TestRow row = {.price = 10, .qty = 2, .d_weight = 3, .costprice = 4, .goodsmodal = "2*5"};
    const NoteRowResult result = ComputeNoteRow(row.input(), settings);
    EXPECT_EQ(NumberText(result.amt), amt);
    EXPECT_EQ(NumberText(result.costamt), costamt);
    EXPECT_EQ(NumberText(result.t_weight), "6");
}

// By quantity 2 * 10 = 20; by weight 2 * 3 = 6 and 6 * 10 = 60; by size 2 * (2 * 5) * 10 = 200; by
// formula 2 * 10 + 1 = 21. The costs follow the same way with 4 as the price, so the formula's +1
// counts in the cost too: 9.
INSTANTIATE_TEST_SUITE_P(Modes, AmountModeTest,
                         testing::Values(std::tuple{0, "20", "8"}, std::tuple{1, "60", "24"},
                                         std::tuple{2, "200", "80"}, std::tuple{3, "21", "9"}));

// The formulas are read once per setting text: a setting changed in place or set to another text of the
// same length gives its new result at the next computation, and the old one again when set back.
TEST(FormulaSettingTest, AChangedFormulaGivesItsNewResult) {
    NoteSettings settings =
        CalcSettings{.calcflag = 3, .definecalc0 = "数量*单价", .mareacalc1 = "数量*单价"}.value();
    // References into the settings that the lambda below computes with, so each edit reaches the
    // next call without a new NoteSettings.
    QString& definecalc0 = settings.definecalc0;
    QString& mareacalc1 = settings.mareacalc1;
    const NoteRowInput row = TestRow{.price = 10, .qty = 2, .costprice = 4}.input();
    const auto results = [&] {
        const NoteRowResult r = ComputeNoteRow(row, settings);
        return std::vector<QString>{NumberText(r.amt), NumberText(r.costamt), NumberText(r.d_marea)};
    };
    EXPECT_EQ(results(), (std::vector<QString>{"20", "8", "20"}));
    // Changes one character in place, so neither the string object nor its length differs. The
    // amount becomes 2 + 10 = 12 and the cost 2 + 4 = 6.
    definecalc0.replace(u'*', u'+');
    mareacalc1 = QStringLiteral("数量/单价");
    EXPECT_EQ(results(), (std::vector<QString>{"12", "6", "0.2"}));
    // Only the amount formula is set back. The area keeps its newer formula, 2 / 10 = 0.2, which
    // shows that the two are followed separately.
    definecalc0 = QStringLiteral("数量*单价");
    EXPECT_EQ(results(), (std::vector<QString>{"20", "8", "0.2"}));
}

// A formula longer than a setting takes counts as one that does not evaluate, in every formula of the row:
// the same sum one character shorter, at the limit, still gives its value.
TEST(FormulaSettingTest, AFormulaBeyondTheLimitDoesNotEvaluate) {
    // Lengthens a formula to exactly the given length without changing its value. If one character
    // is left over, it needs a "+0" before it to extend; straight after an operand the extra zero
    // would change the formula.
    const auto padded = [](const char* formula, qsizetype length) {
        QString text = QString::fromUtf8(formula);
        while (text.size() + 2 <= length)
            text += QStringLiteral("+0");
        if (text.size() < length)
            text += u'0'; // the last "+0" becomes "+00"
        return text;
    };
    const NoteRowInput row =
        TestRow{.price = 10, .qty = 2, .d_weight = 3, .costprice = 4, .goodsmodal = "5"}.input();
    // The first pass sits exactly at the limit and must still evaluate; the second is one
    // character over it.
    for (const qsizetype length : {MaxFormulaLength, MaxFormulaLength + 1}) {
        NoteSettings settings = CalcSettings{.calcflag = 3}.value();
        settings.definecalc0 = padded("数量*单价", length);
        settings.definecalc1 = padded("数量*单重", length);
        settings.weightcalc = padded("数量*单重", length);
        settings.mareacalc2 = padded("数量+单重", length);
        const NoteRowResult r = ComputeNoteRow(row, settings);
        // Without a value the formula counts as 0, and in mode 3 that takes the amount and the
        // cost with it.
        const bool fits = length <= MaxFormulaLength;
        EXPECT_EQ(NumberText(r.amt), fits ? "20" : "0") << length;
        EXPECT_EQ(NumberText(r.costamt), fits ? "8" : "0") << length;
        EXPECT_EQ(NumberText(r.d_t_fuserdef1), fits ? "6" : "0") << length;
        EXPECT_EQ(NumberText(r.t_weight), fits ? "6" : "0") << length;
        EXPECT_EQ(NumberText(r.t_marea), fits ? "5" : "0") << length;

        // In size mode a formula that is too long gives the factor 1 and not 0: at the limit the
        // amount is 2 * (5 * 3) * 10 = 300, beyond it the plain 2 * 10 = 20.
        settings.calcflag = 2;
        settings.modalcalc = padded("规格尺寸*3", length);
        EXPECT_EQ(NumberText(ComputeNoteRow(row, settings).amt), fits ? "300" : "20") << length;
    }
}

} // namespace

namespace {

// Two notes under different settings computed at once on two threads, as the editor and an import do: each
// row takes its own note's amount mode, formula and decimals.
TEST(NoteSettingsTest, NotesUnderOtherSettingsComputeApartOnTwoThreads) {
    // At no decimals 2.5 * 3 = 7.5 is rounded to 8. The other note gets 15 from its formula at two
    // decimals, so a setting that leaked between the threads would change one of the texts.
    const NoteSettings byQuantity = CalcSettings{.point_amt = 0}.value();
    const NoteSettings byFormula =
        CalcSettings{.calcflag = 3, .definecalc0 = "数量*单价*2", .amtunit = "￥"}.value();
    const NoteRowInput row = TestRow{.price = 2.5, .qty = 3, .disc = 1, .costprice = 1}.input();
    // Both threads only read the shared row, and each writes to a vector of its own. digits[4] is
    // the place just above the tens, where the unit of 15.00 stands.
    const auto compute = [&row](const NoteSettings& settings, std::vector<QString>& seen) {
        for (int i = 0; i < 2000; ++i) {
            const NoteRowResult r = ComputeNoteRow(row, settings);
            seen.push_back(NumberText(r.amt) + QLatin1Char('|') + r.digits[4]);
        }
    };
    std::vector<QString> first, second;
    std::thread other([&] { compute(byFormula, second); });
    compute(byQuantity, first);
    // The second vector may be read only after the join; until then the other thread may still be
    // appending to it.
    other.join();
    EXPECT_EQ(first, std::vector<QString>(2000, QStringLiteral("8|")));
    EXPECT_EQ(second, std::vector<QString>(2000, QStringLiteral("15|￥")));
}

} // namespace

namespace {

// A row computed under the settings it was stored with, and the quantity told from it under the settings
// in force when it is printed.
struct PricedCase {
    const char* name;
    CalcSettings stored;
    CalcSettings printed;
    TestRow row;
    // Empty where no quantity times the price makes the amount.
    std::optional<double> quantity;
};

void PrintTo(const PricedCase& c, std::ostream* os) {
    *os << c.name;
}

class PricedQuantityTest : public testing::TestWithParam<PricedCase> {};

TEST_P(PricedQuantityTest, TellsTheQuantityThePriceMultipliesIntoTheStoredAmount) {
    const PricedCase& c = GetParam();
    const NoteRowInput input = c.row.input();
    const NoteRowResult r = ComputeNoteRow(input, c.stored.value());
    // Filled by position, so the order must match the members of StoredRowAmounts. The values come
    // from the computation under the stored settings, while the call below gets only the printed
    // ones.
    const StoredRowAmounts stored{r.newprice, r.amt,           r.taxamt,       r.t_weight,
                                  r.t_marea,  r.d_t_fuserdef1, r.d_t_fuserdef2};
    const std::optional<double> quantity = PricedQuantity(input, stored, c.printed.value());
    // Stops the test when only one side has a value, so that both can be dereferenced below.
    ASSERT_EQ(quantity.has_value(), c.quantity.has_value());
    if (quantity)
        EXPECT_DOUBLE_EQ(*quantity, *c.quantity);
}

// The row keeps what its amount was computed from when it is computed: the same quantity, which multiplies
// out to the amount before tax at the places kept with it.
TEST_P(PricedQuantityTest, AComputedRowKeepsTheQuantityAndPlacesOfItsAmount) {
    const PricedCase& c = GetParam();
    const NoteSettings settings = c.stored.value();
    const NoteRowResult r = ComputeNoteRow(c.row.input(), settings);
    EXPECT_EQ(r.amtplaces, settings.point_amt);
    ASSERT_EQ(r.pricedqty.has_value(), c.quantity.has_value());
    if (!r.pricedqty)
        return;
    EXPECT_DOUBLE_EQ(*r.pricedqty, *c.quantity);
    // Multiplies in long double and narrows once at the end, so that, where long double is the
    // wider type, a product close to a half unit is not moved by the multiplication before it is
    // rounded.
    const double product = static_cast<double>(static_cast<long double>(*r.pricedqty) * r.newprice);
    // The difference of two rounded doubles can be off in its last bits, hence the tolerance,
    // which is far below one unit at any of the places used here.
    EXPECT_NEAR(RoundedValue(r.amtplaces, product), r.amt - r.taxamt, 1e-9);
}

const CalcSettings Weighing = {.calcflag = 1, .weightcalc = "数量*单重"};
const CalcSettings GlassFormula = {
    .calcflag = 3, .definecalc0 = "数量*(宽*高/1000/1000)*单价", .mareacalc2 = "数量*(宽*高/1000/1000)"};

// The quantity of the row plays no part here: 30 + 28.5 + 31 + 29 = 118.5 is what the price
// multiplies, although qty is 1.
const CalcSettings TextileFormula = {
    .calcflag = 3, .definecalc0 = "(参数1+参数2+参数3+参数4+参数5+参数6+参数7+参数8+参数9+参数10)*单价"};

// When the settings have changed, the stored amount decides. A row stored as 3 * 4 = 12 does not
// fit the weight of 6, which would make 24, so the quantity 3 is told; stored as 24 it tells 6. In
// the last case 2 * 3 + 5 = 11 has a part that does not depend on the price, so no quantity is
// told.
const PricedCase PricedCases[] = {
    {"Quantity", {}, {}, TaxedRow, 3},
    {"TotalWeight",
     Weighing,
     Weighing,
     {.price = 12.5, .qty = 1009, .d_weight = 0.5, .taxrate = 0.13},
     504.5},
    {"QuantityBySizeFactor",
     {.calcflag = 2, .modalcalc = SizeInMetres},
     {.calcflag = 2, .modalcalc = SizeInMetres},
     Panel,
     1.2},
    // The area the amount is computed from, not the total area rounded to its decimals (1.40).
    {"UnroundedAreaOfTheAmountFormula",
     GlassFormula,
     GlassFormula,
     {.price = 80, .qty = 2, .width = 1234, .height = 567, .taxrate = 0.13},
     1.399356},
    {"SumOfTheParameters", TextileFormula, TextileFormula,
     withParameters({30, 28.5, 31, 0, 0, 0, 0, 0, 0, 29}, 1, 12), 118.5},
    // Stored by quantity, printed after the shop chose the weight mode: the stored amount still tells.
    {"StoredUnderAnotherModeFallsBackToTheQuantity", {}, Weighing, {.price = 4, .qty = 3, .d_weight = 2}, 3},
    {"StoredUnderAnotherModeFallsBackToTheWeight", Weighing, {}, {.price = 4, .qty = 3, .d_weight = 2}, 6},
    // Stored before the amount's places changed: the amount the row was computed to still tells.
    {"StoredAtMorePlacesThanTheSettingsNowHave",
     {.point_amt = 2},
     {.point_amt = 0},
     {.price = 5.6, .qty = 119.25, .d_weight = 119},
     119.25},
    {"StoredAtFewerPlacesThanTheSettingsNowHave",
     {.point_amt = 0},
     {.point_amt = 3},
     {.price = 5.6, .qty = 119.25, .d_weight = 119},
     119.25},
    {"StoredAtFivePlacesByAnEarlierRelease",
     {.point_price = 5, .point_amt = 5},
     {.point_amt = 2},
     {.price = 3.33333, .qty = 7.77},
     7.77},
    {"AFormulaThatIsNoQuantityTimesThePriceTellsNothing",
     {.calcflag = 3, .definecalc0 = "数量*单价+参数1"},
     {.calcflag = 3, .definecalc0 = "数量*单价+参数1"},
     withParameters({5}, 2, 3),
     std::nullopt},
};

// Each case runs through both tests above: once told from the stored amounts under the printing
// settings, once kept by the computation itself.
INSTANTIATE_TEST_SUITE_P(Rows, PricedQuantityTest, testing::ValuesIn(PricedCases),
                         [](const testing::TestParamInfo<PricedCase>& info) { return info.param.name; });

// A tile row whose amount falls on a half unit (999 boxes of 8 and 3 tiles at 49.995 make 399710.025): the
// quantity the formula multiplied is kept, however the amount was rounded.
TEST(PricedQuantityTest, AnAmountFormulaKeepsTheQuantityItMultipliedAtAHalfUnit) {
    // The price 49.995 has three decimals, so the default of two places would round it and the
    // amount would no longer fall on a half unit.
    for (const int pricePlaces : {3, 4}) {
        const CalcSettings tiles = {
            .calcflag = 3, .definecalc0 = "(参数1*数量+参数2)*单价", .point_price = pricePlaces};
        for (const double taxrate : {0.0, 0.13}) {
            TestRow row = withParameters({8, 3}, 999, 49.995);
            row.taxrate = taxrate;
            const NoteRowResult r = ComputeNoteRow(row.input(), tiles.value());
            ASSERT_TRUE(r.pricedqty.has_value()) << pricePlaces << " " << taxrate;
            // 8 * 999 + 3 = 7995, the same with and without tax, because the tax is added after
            // the price has been multiplied.
            EXPECT_DOUBLE_EQ(*r.pricedqty, 7995);
        }
    }
}

} // namespace
