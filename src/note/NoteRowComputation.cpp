#include "note/NoteRowComputation.h"

#include "core/AmountDigits.h"
#include "core/FormulaEvaluator.h"
#include "core/NoteSettings.h"
#include "core/Rounding.h"
#include "note/TokenFormula.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Where each token's value stands in a TokenValues array.
enum Slot {
    QtySlot,
    SizeSlot,
    WeightSlot,
    WidthSlot,
    HeightSlot,
    PriceSlot,
    FirstParameterSlot,
    SlotCount = 21
};
using TokenValues = std::array<double, SlotCount>;
using Token = TokenFormula::Token;

const QString SizeWord = QStringLiteral("规格尺寸");

// The parameters in the order they are replaced: the two-digit ones first, so that "参数1" never takes
// the beginning of "参数10".."参数15".
std::array<Token, 15> parameterTokens() {
    const std::array<int, 15> numbers = {10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::array<Token, 15> tokens;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        tokens[i] = {QStringLiteral("参数") + QString::number(numbers[i]),
                     FirstParameterSlot + numbers[i] - 1};
    }
    return tokens;
}

template <std::size_t N> std::array<Token, N + 15> withParameters(const std::array<Token, N>& leading) {
    std::array<Token, N + 15> order;
    std::copy(leading.begin(), leading.end(), order.begin());
    const std::array<Token, 15> parameters = parameterTokens();
    std::copy(parameters.begin(), parameters.end(), order.begin() + N);
    return order;
}

// Replacement order of the six row formulas.
const auto RowFormulaTokens = withParameters(std::array<Token, 5>{{{QStringLiteral("数量"), QtySlot},
                                                                   {QStringLiteral("单重"), WeightSlot},
                                                                   {QStringLiteral("宽"), WidthSlot},
                                                                   {QStringLiteral("高"), HeightSlot},
                                                                   {QStringLiteral("单价"), PriceSlot}}});

// Replacement order of definecalc0, which also knows the size factor.
const auto AmountFormulaTokens = withParameters(std::array<Token, 6>{{{QStringLiteral("数量"), QtySlot},
                                                                      {SizeWord, SizeSlot},
                                                                      {QStringLiteral("单重"), WeightSlot},
                                                                      {QStringLiteral("宽"), WidthSlot},
                                                                      {QStringLiteral("高"), HeightSlot},
                                                                      {QStringLiteral("单价"), PriceSlot}}});

TokenValues tokenValues(const NoteRowInput& row, double price, double sizeFactor) {
    TokenValues values{};
    values[QtySlot] = row.qty;
    values[SizeSlot] = sizeFactor;
    values[WeightSlot] = row.d_weight;
    values[WidthSlot] = row.width;
    values[HeightSlot] = row.height;
    values[PriceSlot] = price;
    std::copy(row.fuserdef.begin(), row.fuserdef.end(), values.begin() + FirstParameterSlot);
    return values;
}

// The formula of a setting, read again only when the setting holds another text.
const TokenFormula& compiledFormula(const QString& formula, std::span<const Token> order) {
    struct Kept {
        QString text;
        const Token* order = nullptr;
        std::shared_ptr<const TokenFormula> formula;
    };
    thread_local std::array<Kept, 8> kept;
    thread_local std::size_t nextSlot = 0;
    for (const Kept& k : kept) {
        if (k.formula && k.order == order.data() && k.text.constData() == formula.constData() &&
            k.text.size() == formula.size()) {
            return *k.formula;
        }
    }
    Kept& k = kept[nextSlot++ % kept.size()];
    k = {formula, order.data(), TokenFormula::of(formula, order)};
    return *k.formula;
}

// The value of a formula's text with the values written in.
std::optional<double> writtenValue(const TokenFormula& compiled, const TokenValues& values) {
    if (!compiled.hasSegments()) {
        return FormulaValue(compiled.replaced(values));
    }
    thread_local std::string text;
    compiled.write(values, text);
    return FormulaValue(std::string_view(text));
}

// A formula's value rounded to the decimals: the value read once, or else that of its text with the values
// written in; 0 where neither evaluates.
double roundedValue(std::optional<double> read, const TokenFormula& compiled, const TokenValues& values,
                    int places) {
    if (!read) {
        read = writtenValue(compiled, values);
    }
    return read ? RoundedValue(places, *read) : 0.0;
}

// Products are formed in extended precision, factors in the order written.
double product(long double a, long double b) {
    return static_cast<double>(a * b);
}

// A row formula: 0 when empty, longer than a setting takes or when it does not evaluate, else its value
// rounded to the decimals.
double rowFormula(const QString& formula, const TokenValues& values, int places) {
    if (formula.isEmpty() || formula.size() > MaxFormulaLength) {
        return 0.0;
    }
    const TokenFormula& compiled = compiledFormula(formula, RowFormulaTokens);
    return roundedValue(compiled.value(values), compiled, values, places);
}

// The value of modalcalc over the goods size text (goodsmodal); 1 when there is none, the formula is longer
// than a setting takes or it does not evaluate.
// The rows of a note mostly share a few sizes: the last ones are kept with the setting they were made with.
double sizeFactor(const QString& modalcalc, const QString& goodsmodal) {
    if (goodsmodal.isEmpty() || modalcalc.size() > MaxFormulaLength) {
        return 1.0;
    }
    struct Kept {
        QString formula;
        QString size;
        double factor = 1.0;
    };
    thread_local std::array<Kept, 16> kept;
    thread_local std::size_t nextSlot = 0;
    for (const Kept& k : kept) {
        if (k.size == goodsmodal && k.formula.constData() == modalcalc.constData() &&
            k.formula.size() == modalcalc.size() && !k.size.isNull()) {
            return k.factor;
        }
    }
    Kept& k = kept[nextSlot++ % kept.size()];
    k = {modalcalc, goodsmodal, FormulaValue(QString(modalcalc).replace(SizeWord, goodsmodal)).value_or(1.0)};
    return k.factor;
}

struct Amounts {
    double base = 0;
    double cost = 0;
};

Amounts amountsOf(long double measure, const NoteRowInput& row, double newprice, int places) {
    return {RoundedValue(places, product(measure, newprice)),
            RoundedValue(places, product(measure, row.costprice))};
}

// The amount formula with the note's price and with the cost price: the same values but the price, so the
// steps before the price are taken once.
Amounts customAmounts(const NoteRowInput& row, double newprice, const NoteSettings& s) {
    if (s.definecalc0.size() > MaxFormulaLength) {
        return {};
    }
    const TokenValues values = tokenValues(row, newprice, sizeFactor(s.modalcalc, row.goodsmodal));
    const TokenFormula& compiled = compiledFormula(s.definecalc0, AmountFormulaTokens);
    if (std::bit_cast<quint64>(row.costprice) == std::bit_cast<quint64>(newprice)) {
        const double base = roundedValue(compiled.value(values), compiled, values, s.point_amt);
        return {base, base};
    }
    TokenValues costValues = values;
    costValues[PriceSlot] = row.costprice;
    const auto [base, cost] = compiled.values(values, costValues);
    return {roundedValue(base, compiled, values, s.point_amt),
            roundedValue(cost, compiled, costValues, s.point_amt)};
}

Amounts amountsByMode(const NoteRowInput& row, double newprice, double totalWeight, const NoteSettings& s) {
    switch (s.calcflag) {
    case 1:
        return amountsOf(totalWeight, row, newprice, s.point_amt);
    case 2:
        if (row.goodsmodal.isEmpty()) {
            break;
        }
        return amountsOf(static_cast<long double>(row.qty) * sizeFactor(s.modalcalc, row.goodsmodal), row,
                         newprice, s.point_amt);
    case 3:
        return customAmounts(row, newprice, s);
    default:
        break;
    }
    return amountsOf(row.qty, row, newprice, s.point_amt);
}

// The quantity the amount mode multiplies by the price; nothing where the amount formula does not evaluate.
std::optional<double> modeQuantity(const NoteRowInput& row, double newprice, const NoteSettings& s) {
    switch (s.calcflag) {
    case 1:
        return rowFormula(s.weightcalc, tokenValues(row, newprice, 1.0), s.point_weight);
    case 2:
        return row.goodsmodal.isEmpty() ? row.qty : product(row.qty, sizeFactor(s.modalcalc, row.goodsmodal));
    case 3: {
        const TokenValues values = tokenValues(row, 1.0, sizeFactor(s.modalcalc, row.goodsmodal));
        const TokenFormula& compiled = compiledFormula(s.definecalc0, AmountFormulaTokens);
        const std::optional<double> read = compiled.value(values);
        return read ? read : writtenValue(compiled, values);
    }
    default:
        return row.qty;
    }
}

// The most places a stored amount has (an earlier release kept amounts at up to 5).
constexpr int MaxStoredPlaces = 6;

// The quantity an amount formula multiplies by the price: the formula at price 1, where the formula gives
// nothing at price 0 and the price scales it ("(参数1*数量+参数2)*单价"); null for any other formula.
std::optional<double> formulaQuantity(const NoteRowInput& row, double newprice, const NoteSettings& s) {
    if (s.definecalc0.size() > MaxFormulaLength)
        return std::nullopt;
    const TokenFormula& compiled = compiledFormula(s.definecalc0, AmountFormulaTokens);
    const double factor = sizeFactor(s.modalcalc, row.goodsmodal);
    const auto at = [&](double price) { return compiled.value(tokenValues(row, price, factor)); };
    const std::optional<double> none = at(0), one = at(1), priced = at(newprice);
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); };
    if (!none || !one || !priced || !near(*none, 0) || !near(*one * newprice, *priced))
        return std::nullopt;
    return one;
}

// The quantity the amount of a row just computed was formed from: the measure its amount mode multiplied by
// the discounted price; for an amount formula the quantity it multiplied, else the one PricedQuantity finds
// in the row.
std::optional<double> computedPricedQuantity(const NoteRowInput& row, const NoteRowResult& r,
                                             const NoteSettings& s) {
    switch (s.calcflag) {
    case 1:
        return r.t_weight;
    case 2:
        return row.goodsmodal.isEmpty() ? row.qty : product(row.qty, sizeFactor(s.modalcalc, row.goodsmodal));
    case 3:
        if (const std::optional<double> quantity = formulaQuantity(row, r.newprice, s))
            return quantity;
        return PricedQuantity(
            row, {r.newprice, r.amt, r.taxamt, r.t_weight, r.t_marea, r.d_t_fuserdef1, r.d_t_fuserdef2}, s);
    default:
        return row.qty;
    }
}

} // namespace

std::optional<double> PricedQuantity(const NoteRowInput& row, const StoredRowAmounts& stored,
                                     const NoteSettings& s) {
    const double base = stored.amt - stored.taxamt;
    const auto same = [&](double amount) {
        return std::abs(amount - base) <= 1e-9 * std::max(1.0, std::abs(base));
    };
    // The places the amount was rounded to when it was stored: today's, else any the stored amount can have
    // been rounded to (the settings may have changed since), the finest first.
    std::vector<int> places = {s.point_amt};
    for (int p = MaxStoredPlaces; p >= 0 && same(RoundedValue(p, base)); --p)
        if (p != s.point_amt)
            places.push_back(p);
    const auto gives = [&](std::optional<double> quantity) {
        if (!quantity)
            return false;
        const double amount = product(*quantity, stored.newprice);
        return std::any_of(places.begin(), places.end(),
                           [&](int p) { return same(RoundedValue(p, amount)); });
    };
    const std::optional<double> candidates[] = {modeQuantity(row, stored.newprice, s),
                                                row.qty,
                                                stored.t_weight,
                                                stored.t_marea,
                                                stored.d_t_fuserdef1,
                                                stored.d_t_fuserdef2};
    for (const std::optional<double>& quantity : candidates)
        if (gives(quantity))
            return quantity;
    return std::nullopt;
}

NoteRowResult ComputeNoteRow(const NoteRowInput& row, const NoteSettings& settings) {
    NoteRowResult r = ComputeNoteRowNumbers(row, settings);
    r.digits = AmountDigitsWithUnit(r.amt, settings.amtunit);
    return r;
}

NoteRowResult ComputeNoteRowNumbers(const NoteRowInput& row, const NoteSettings& s) {
    NoteRowResult r;
    r.newprice = RoundedValue(s.point_price, product(row.price, row.disc));
    const TokenValues values = tokenValues(row, r.newprice, 1.0);
    const double total1 = rowFormula(s.definecalc1, values, s.point_amt);
    const double total2 = rowFormula(s.definecalc2, values, s.point_amt);
    const double total3 = rowFormula(s.definecalc3, values, s.point_amt);
    r.t_weight = rowFormula(s.weightcalc, values, s.point_weight);
    r.d_marea = rowFormula(s.mareacalc1, values, s.point_marea);
    r.t_marea = rowFormula(s.mareacalc2, values, s.point_marea);
    const Amounts amounts = amountsByMode(row, r.newprice, r.t_weight, s);
    r.d_t_fuserdef1 = RoundedValue(s.point_qty, total1);
    r.d_t_fuserdef2 = RoundedValue(s.point_marea, total2);
    r.d_t_fuserdef3 = RoundedValue(s.point_weight, total3);
    // Tax, amount and profit are kept at the amount's places, as the row shows them: the rows of a note then
    // add up to its total and its capital amount, on screen and on paper.
    r.taxamt = RoundedValue(s.point_amt, product(amounts.base, row.taxrate));
    r.amt = RoundedValue(s.point_amt, amounts.base + r.taxamt);
    r.costamt = amounts.cost;
    r.profit = RoundedValue(s.point_amt, r.amt - amounts.cost);
    r.pricedqty = computedPricedQuantity(row, r, s);
    r.amtplaces = s.point_amt;
    return r;
}
