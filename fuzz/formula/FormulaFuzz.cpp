// The formula evaluator on any text; where the direct arithmetic answers, it agrees with the evaluator.
#include "core/FormulaEvaluator.h"
#include "core/NumberText.h"
#include "core/PlainArithmetic.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view latin(reinterpret_cast<const char*>(data), size);
    const QString formula = QString::fromLatin1(latin.data(), qsizetype(latin.size()));
    const QString result = EvalFormula(formula);
    const std::optional<double> direct = EvaluatePlainArithmetic(latin);
    if (direct) {
        const std::optional<double> evaluated = NumberValue(result);
        if (!evaluated || *evaluated != *direct)
            abort();
    }
    FormulaValue(formula);
    FormulaValue(QString::fromUtf8(latin.data(), qsizetype(latin.size())));
    return 0;
}
