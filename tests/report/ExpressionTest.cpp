#include "platform/report/Expression.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/TextTemplate.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Fields of one row, a few variables and a registry with one function.
class FixedContext : public EvalContext {
public:
    FixedContext() {
        functions.add(QStringLiteral("function Twice(x: Double): Double;"), QStringLiteral("测试"),
                      QStringLiteral("两倍"));
        functions.setHandler(
            [](const QString&, const QVariantList& args) { return args.value(0).toDouble() * 2; });
    }
    QVariant field(const QString& dataSet, const QString& field) const override {
        if (dataSet != QLatin1String("frxDBDataset1"))
            return {};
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

TEST(TextTemplate, appliesTheDisplayFormatToValuesOnly) {
    const FixedContext context;
    const DisplayFormat format{DisplayFormat::Kind::Number, QStringLiteral("0.00")};
    EXPECT_EQ(TextTemplate(QStringLiteral("单价 5 元：[frxDBDataset1.单价]")).fill(context, format),
              "单价 5 元：2.50");
}

TEST(TextTemplate, keepsTheValueOfASingleExpression) {
    const FixedContext context;
    EXPECT_EQ(TextTemplate(QStringLiteral("[frxDBDataset1.数量 > 1]")).value(context), QVariant(true));
}

TEST(Expression, knowsWhichVariablesItReads) {
    const auto e = parseExpression(QStringLiteral("'共' + TotalPages# + '页'"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->usesVariable(QStringLiteral("totalpages")));
    EXPECT_FALSE(e->usesVariable(QStringLiteral("Page")));
}

TEST(Expression, reportsWhyATextIsNoExpression) {
    QString error;
    EXPECT_FALSE(parseExpression(QStringLiteral("IIF(1, 2)"), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(parseExpression(QStringLiteral("'open"), nullptr, &error));
}

} // namespace
