#include "bills/NoteRowComputation.h"

#include "core/AmountDigits.h"
#include "core/AppGlobals.h"
#include "core/FormulaEvaluator.h"
#include "core/NumberText.h"
#include "core/Rounding.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

const QString QtyToken = QStringLiteral("数量");
const QString SizeToken = QStringLiteral("规格尺寸");
const QString WeightToken = QStringLiteral("单重");
const QString WidthToken = QStringLiteral("宽");
const QString HeightToken = QStringLiteral("高");
const QString PriceToken = QStringLiteral("单价");

// The parameter tokens in the order they are replaced: the two-digit ones first, so that "参数1" never
// takes the beginning of "参数10".."参数15".
struct ParameterToken {
    QString word;
    int index;
};
const std::array<ParameterToken, 15> ParameterTokens = [] {
    std::array<ParameterToken, 15> tokens;
    const std::array<int, 15> order = {10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < order.size(); ++i) {
        tokens[i] = {QStringLiteral("参数") + QString::number(order[i]), order[i] - 1};
    }
    return tokens;
}();

using TokenValues = std::vector<std::pair<const QString*, double>>;

// The tokens of a formula with their values, in replacement order; the size factor only for definecalc0.
TokenValues tokenValues(const NoteRowInput& row, double price, std::optional<double> sizeFactor) {
    TokenValues values = {{&QtyToken, row.qty}};
    if (sizeFactor) {
        values.emplace_back(&SizeToken, *sizeFactor);
    }
    values.insert(values.end(), {{&WeightToken, row.d_weight},
                                 {&WidthToken, row.width},
                                 {&HeightToken, row.height},
                                 {&PriceToken, price}});
    for (const ParameterToken& token : ParameterTokens) {
        values.emplace_back(&token.word, row.fuserdef[token.index]);
    }
    return values;
}

std::optional<double> evaluate(QString text) {
    return NumberValue(EvalFormula(text));
}

std::optional<double> evaluate(QString formula, const TokenValues& tokens) {
    for (const auto& [word, value] : tokens) {
        if (formula.contains(*word)) {
            formula.replace(*word, NumberText(value));
        }
    }
    return evaluate(formula);
}

// The rounders give text; the computation goes on with the number written there.
double readBack(const QString& rounded) {
    return NumberValue(rounded).value_or(0.0);
}

// Products are formed in extended precision, factors in the order written.
double product(long double a, long double b) {
    return static_cast<double>(a * b);
}

// A row formula: 0 when empty or when it does not evaluate, else its value through the rounder.
double rowFormula(const QString& formula, const TokenValues& tokens, QString (*rounder)(double)) {
    if (formula.isEmpty()) {
        return 0.0;
    }
    const std::optional<double> value = evaluate(formula, tokens);
    return value ? readBack(rounder(*value)) : 0.0;
}

// The value of modalcalc over the specification text; 1 when there is none or it does not evaluate.
double sizeFactor(const QString& goodsmodal) {
    if (goodsmodal.isEmpty()) {
        return 1.0;
    }
    return evaluate(QString(modalcalc).replace(SizeToken, goodsmodal)).value_or(1.0);
}

struct Amounts {
    double base = 0;
    double cost = 0;
};

Amounts amountsOf(long double measure, const NoteRowInput& row, double newprice) {
    return {readBack(RoundAmount(product(measure, newprice))),
            readBack(RoundAmount(product(measure, row.costprice)))};
}

double customAmount(const NoteRowInput& row, double price, double factor) {
    const std::optional<double> value = evaluate(definecalc0, tokenValues(row, price, factor));
    return value ? readBack(RoundAmount(*value)) : 0.0;
}

Amounts amountsByMode(const NoteRowInput& row, double newprice, double totalWeight) {
    switch (calcflag) {
    case 1:
        return amountsOf(totalWeight, row, newprice);
    case 2:
        if (row.goodsmodal.isEmpty()) {
            break;
        }
        return amountsOf(static_cast<long double>(row.qty) * sizeFactor(row.goodsmodal), row, newprice);
    case 3: {
        const double factor = sizeFactor(row.goodsmodal);
        return {customAmount(row, newprice, factor), customAmount(row, row.costprice, factor)};
    }
    default:
        break;
    }
    return amountsOf(row.qty, row, newprice);
}

} // namespace

NoteRowResult ComputeNoteRow(const NoteRowInput& row) {
    NoteRowResult r;
    r.newprice = readBack(RoundPrice(product(row.price, row.disc)));
    const TokenValues tokens = tokenValues(row, r.newprice, std::nullopt);
    const double total1 = rowFormula(definecalc1, tokens, RoundAmount);
    const double total2 = rowFormula(definecalc2, tokens, RoundAmount);
    const double total3 = rowFormula(definecalc3, tokens, RoundAmount);
    r.t_weight = rowFormula(weightcalc, tokens, RoundWeight);
    r.d_marea = rowFormula(mareacalc1, tokens, RoundArea);
    r.t_marea = rowFormula(mareacalc2, tokens, RoundArea);
    const Amounts amounts = amountsByMode(row, r.newprice, r.t_weight);
    r.d_t_fuserdef1 = readBack(RoundQty(total1));
    r.d_t_fuserdef2 = readBack(RoundArea(total2));
    r.d_t_fuserdef3 = readBack(RoundWeight(total3));
    r.taxamt = amounts.base * row.taxrate;
    r.amt = amounts.base + r.taxamt;
    for (int place = 0; place < int(r.digits.size()); ++place) {
        r.digits[place] = AmountDigitWithUnit(place, r.amt);
    }
    r.costamt = amounts.cost;
    r.profit = r.amt - amounts.cost;
    return r;
}
