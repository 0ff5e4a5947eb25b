// The template expression parser on any text, and the parsed expression evaluated over a row whose fields
// all read as one text, with the program's own template functions.
#include "core/AmountDigits.h"
#include "core/CapitalAmount.h"
#include "platform/report/Expression.h"
#include "platform/report/Value.h"

#include <cmath>
#include <cstdint>

namespace {

class FuzzContext : public report::EvalContext {
public:
    QVariant field(const QString&, const QString& field) const override { return field; }
    QVariant variable(const QString& name) const override { return name.size(); }
    QVariant call(const QString& name, const QVariantList& args) const override {
        bool ok = true;
        const QString upper = name.toUpper();
        if (upper == QLatin1String("AMTTOCN")) {
            const double amount = report::value::toNumber(args.value(0), &ok);
            return ok ? QVariant(AmountToCapital(amount)) : QVariant();
        }
        if (upper == QLatin1String("NUMTOCN"))
            return DigitToCapital(report::value::toText(args.value(0)));
        if (upper == QLatin1String("AMTTONUM")) {
            bool placeOk = true;
            const double place = report::value::toNumber(args.value(0), &placeOk);
            const double amount = report::value::toNumber(args.value(1), &ok);
            return placeOk && ok && std::isfinite(place) && std::fabs(place) < 1e6
                       ? QVariant(AmountDigit(int(std::lround(place)), amount))
                       : QVariant();
        }
        return {};
    }
    QVariant aggregate(int index) const override { return index; }
};

class FuzzAggregates : public report::AggregateSink {
public:
    int addAggregate(report::AggregateKind, std::shared_ptr<const report::Expression> argument,
                     const QString&) override {
        kept.push_back(std::move(argument));
        return int(kept.size()) - 1;
    }
    std::vector<std::shared_ptr<const report::Expression>> kept;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzAggregates aggregates;
    report::ExpressionError error;
    const auto expression = report::parseExpression(text, &aggregates, &error);
    if (!expression)
        return 0;
    expression->references();
    expression->usesVariable(QStringLiteral("Page"));
    const FuzzContext context;
    expression->evaluate(context);
    for (const auto& argument : aggregates.kept)
        argument->evaluate(context);
    return 0;
}
