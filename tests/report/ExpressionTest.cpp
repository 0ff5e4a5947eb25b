/*
 * Checks report expressions from parsing to the filled-in text. TextTemplate finds the bracketed
 * parts of a text, parses each as an expression and evaluates it against an EvalContext, which
 * supplies fields, variables, functions and aggregates. FixedContext provides these with fixed
 * values, so each result can be worked out by hand. The later tests look at the parser alone:
 * which variables it reports, why it refuses a text, and how deeply it lets expressions nest.
 */
#include "platform/report/Expression.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/TextTemplate.h"

#include <QDate>
#include <gtest/gtest.h>

#include <functional>

using namespace report;

namespace {

// Fields of one row, a few variables and a registry with one function.
class FixedContext : public EvalContext {
public:
    FixedContext() {
        // The declaration makes the name known and the handler does the work. A missing argument
        // reads as an invalid value and so counts as 0.
        functions.add(QStringLiteral("function Twice(x: Double): Double;"), QStringLiteral("测试"),
                      QStringLiteral("两倍"));
        functions.setHandler(
            [](const QString&, const QVariantList& args) { return args.value(0).toDouble() * 2; });
    }
    // An unknown data set or field gives an invalid QVariant, which the template writes as empty
    // text.
    QVariant field(const QString& dataSet, const QString& field) const override {
        if (dataSet != QLatin1String("frxDBDataset1"))
            return {};
        // The number 007 is kept as text on purpose: the cases below both join it to a text and
        // add 1 to it.
        static const QHash<QString, QVariant> row = {{QStringLiteral("客户名称"), QStringLiteral("华南贸易")},
                                                     {QStringLiteral("数量"), 3},
                                                     {QStringLiteral("单价"), 2.5},
                                                     {QStringLiteral("编号"), QStringLiteral("007")},
                                                     {QStringLiteral("送货日期"), QDate(2024, 3, 1)}};
        return row.value(field);
    }
    QVariant variable(const QString& name) const override {
        return name == QLatin1String("Page") ? QVariant(2) : QVariant();
    }
    QVariant call(const QString& name, const QVariantList& args) const override {
        return functions.call(name, args);
    }
    // Aggregates have no rows to sum here, so SUM can be parsed and evaluated but has no value.
    QVariant aggregate(int) const override { return {}; }

    FunctionRegistry functions;
};

struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TextTemplateCases : public ::testing::TestWithParam<Case> {};

TEST_P(TextTemplateCases, fillsInTheExpressions) {
    const FixedContext context;
    EXPECT_EQ(TextTemplate(QString::fromUtf8(GetParam().text)).fill(context),
              QString::fromUtf8(GetParam().expected));
}

// Multiplication binds first: 1 + 3 * 2.5 = 8.5. The plus sign joins texts, giving 单号007, but adds
// when a number meets a numeric text: 007 + 1 = 8. A bracket inside quotes does not end the
// expression, and a part that cannot be parsed or is never closed stays as written.
const Case TextCases[] = {
    {"fieldWithQuotedName", R"(客户：[frxDBDataset1."客户名称"])", "客户：华南贸易"},
    {"fieldInAngleBrackets", R"([<frxDBDataset1."客户名称">])", "华南贸易"},
    {"fieldWithBareName", "[frxDBDataset1.数量]", "3"},
    {"multiplicationBeforeAddition", R"([1 + <frxDBDataset1."数量"> * <frxDBDataset1."单价">])", "8.5"},
    {"bracketsGroup", "[(1 + 2) * 3]", "9"},
    {"unaryMinus", "[-2 - -3]", "1"},
    {"textsAreJoined", R"(['单号' + <frxDBDataset1."编号">])", "单号007"},
    {"numericTextAddsToNumber", R"([<frxDBDataset1."编号"> + 1])", "8"},
    {"comparisonIsTrue", R"([<frxDBDataset1."数量"> >= 3])", "True"},
    {"comparisonOfTexts", "['abc' < 'abd']", "True"},
    {"andOrNot", "[not (1 = 2) and (1 < 0 or 2 <> 3)]", "True"},
    {"iifTakesOneBranch", R"([IIF(<frxDBDataset1."数量"> > 5, '多', '少')])", "少"},
    {"divisionByZeroIsEmpty", "[1 / 0]", ""},
    {"variable", "第[Page]页", "第2页"},
    {"unknownVariableIsEmpty", "[Nothing]", ""},
    {"unknownFunctionIsEmpty", "[NoSuch(1)]", ""},
    {"unknownFieldIsEmpty", R"([frxDBDataset1."没有"][frxDBDataset9."客户名称"])", ""},
    {"functionNameWithoutCase", "[twice(4)] [TWICE(1.5)]", "8 3"},
    {"dateField", R"([frxDBDataset1."送货日期"])", "2024-03-01"},
    {"textKeepsBracketInQuotes", "['a]b']", "a]b"},
    {"nonExpressionStaysAsWritten", "[1 +] [x", "[1 +] [x"},
    {"doubledQuoteInText", "['it''s']", "it's"},
};

INSTANTIATE_TEST_SUITE_P(Expressions, TextTemplateCases, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 5 in the plain text keeps its form while the field value 2.5 becomes 2.50.
TEST(TextTemplate, appliesTheDisplayFormatToValuesOnly) {
    const FixedContext context;
    const DisplayFormat format{DisplayFormat::Kind::Number, QStringLiteral("0.00")};
    EXPECT_EQ(TextTemplate(QStringLiteral("单价 5 元：[frxDBDataset1.单价]")).fill(context, format),
              "单价 5 元：2.50");
}

// A template made of one expression keeps the type of its value: 3 > 1 gives the boolean true, not
// the text True.
TEST(TextTemplate, keepsTheValueOfASingleExpression) {
    const FixedContext context;
    EXPECT_EQ(TextTemplate(QStringLiteral("[frxDBDataset1.数量 > 1]")).value(context), QVariant(true));
}

// The trailing # is not part of the variable's name, and the name is compared without regard to
// case.
TEST(Expression, knowsWhichVariablesItReads) {
    const auto e = parseExpression(QStringLiteral("'共' + TotalPages# + '页'"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->usesVariable(QStringLiteral("totalpages")));
    EXPECT_FALSE(e->usesVariable(QStringLiteral("Page")));
}

TEST(Expression, reportsWhyATextIsNoExpression) {
    // One error object serves both calls. An ordinary mistake, such as IIF with two arguments,
    // must set a message but leave tooDeep false, since callers tell the two kinds apart by that
    // flag.
    ExpressionError error;
    EXPECT_FALSE(parseExpression(QStringLiteral("IIF(1, 2)"), nullptr, &error));
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_FALSE(error.tooDeep);
    EXPECT_FALSE(parseExpression(QStringLiteral("'open"), nullptr, &error));
}

// `count` times `open`, then `middle`, then `count` times `close`.
QString nested(const char* open, int count, const char* middle = "1", const char* close = "") {
    // With open "Twice(1,", count 2, middle "1" and close ")" this gives Twice(1,Twice(1,1)).
    return QString::fromLatin1(open).repeated(count) + QString::fromLatin1(middle) +
           QString::fromLatin1(close).repeated(count);
}

struct DeepCase {
    const char* name;
    std::function<QString(int)> text; // nested `n` levels deep
};

void PrintTo(const DeepCase& c, std::ostream* os) {
    *os << c.name;
}

// Each entry repeats one construct n times. The last two hold no brackets at all, yet a long chain
// such as 1+1+1 has to count towards the depth as well.
const DeepCase DeepCases[] = {
    {"brackets", [](int n) { return nested("(", n, "1", ")"); }},
    {"calls", [](int n) { return nested("Twice(", n, "1", ")"); }},
    {"callArguments", [](int n) { return nested("Twice(1,", n, "1", ")"); }},
    {"minusSigns", [](int n) { return nested("-", n); }},
    {"plusSigns", [](int n) { return nested("+", n); }},
    {"nots", [](int n) { return nested("not ", n); }},
    {"iifs", [](int n) { return nested("IIF(1,", n, "1", ",0)"); }},
    {"sums", [](int n) { return nested("SUM(", n, "1", ")"); }},
    {"chainOfPluses", [](int n) { return QStringLiteral("1") + QStringLiteral("+1").repeated(n); }},
    {"chainOfAnds", [](int n) { return QStringLiteral("1") + QStringLiteral(" and 1").repeated(n); }},
};

class DeepExpressions : public ::testing::TestWithParam<DeepCase> {};

// Such texts (a few kilobytes of a hostile template) once ran the parser or the evaluation off the stack.
TEST_P(DeepExpressions, areRefusedAsTooDeepWithoutRunningOutOfStack) {
    // The first depth is just past the bound; the others are far beyond it, so the parser must
    // stop while still reading and not measure the depth afterwards.
    for (const int n : {MaxExpressionDepth + 1, 8000, 100000}) {
        ExpressionError error;
        EXPECT_FALSE(parseExpression(GetParam().text(n), nullptr, &error)) << n;
        EXPECT_TRUE(error.tooDeep) << n;
        EXPECT_FALSE(error.message.isEmpty());
        const TextTemplate text(QLatin1Char('[') + GetParam().text(n) + QLatin1Char(']'));
        // The template has to pass on the parser's own message, so both ways in report the same
        // reason.
        EXPECT_EQ(text.fault(), error.message);
    }
}

TEST_P(DeepExpressions, aNestingWellBelowTheBoundIsParsedAndEvaluated) {
    const FixedContext context;
    ExpressionError error;
    // Half the bound, less two, leaves room for constructs that use more than one level per
    // repeat.
    const auto e = parseExpression(GetParam().text(MaxExpressionDepth / 2 - 2), nullptr, &error);
    ASSERT_TRUE(e) << error.message.toStdString();
    // The value is not checked; what matters is that evaluation at this depth returns.
    e->evaluate(context);
    EXPECT_TRUE(TextTemplate(QLatin1Char('[') + GetParam().text(20) + QLatin1Char(']')).fault().isEmpty());
}

// Every entry runs through both tests above, once beyond the bound and once below it.
INSTANTIATE_TEST_SUITE_P(Expression, DeepExpressions, ::testing::ValuesIn(DeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
