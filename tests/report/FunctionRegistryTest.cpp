#include "platform/report/FunctionRegistry.h"

#include <gtest/gtest.h>

using namespace report;

TEST(FunctionRegistry, takesTheNameFromTheDeclaration) {
    EXPECT_EQ(FunctionRegistry::nameOfDeclaration(
                  QStringLiteral("function AmtToNum(iFlag: Integer,dMoney: Double): String;")),
              "AmtToNum");
    EXPECT_EQ(FunctionRegistry::nameOfDeclaration(QStringLiteral("no declaration (")), "no");
    EXPECT_EQ(FunctionRegistry::nameOfDeclaration(QStringLiteral("(x)")), "");
}

TEST(FunctionRegistry, findsFunctionsWithoutRegardToCaseAndKeepsTheirDescription) {
    FunctionRegistry r;
    r.add(QStringLiteral("function AmtToCN(dAmt: Double): String;"), QStringLiteral("小写金额转大写"),
          QStringLiteral("小写金额转大写的函数"));
    const FunctionInfo* f = r.find(QStringLiteral("amttocn"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "AmtToCN");
    EXPECT_EQ(f->declaration, "function AmtToCN(dAmt: Double): String;");
    EXPECT_EQ(f->category, "小写金额转大写");
    EXPECT_EQ(f->description, "小写金额转大写的函数");
}

TEST(FunctionRegistry, callsTheHandlerOnlyForRegisteredNames) {
    FunctionRegistry r;
    QStringList calls;
    r.setHandler([&](const QString& name, const QVariantList& args) {
        calls << name;
        return QVariant(args.size());
    });
    r.add(QStringLiteral("function NumToCN(sTmp: String): String;"), {}, {});
    EXPECT_EQ(r.call(QStringLiteral("NUMTOCN"), {1, 2}), QVariant(2));
    EXPECT_FALSE(r.call(QStringLiteral("Other"), {1}).isValid());
    EXPECT_EQ(calls, QStringList{QStringLiteral("NUMTOCN")});
}

TEST(FunctionRegistry, aLaterDeclarationReplacesTheEarlierOne) {
    FunctionRegistry r;
    r.add(QStringLiteral("function F(x: Double): String;"), QStringLiteral("a"), {});
    r.add(QStringLiteral("function f(s: String): String;"), QStringLiteral("b"), {});
    ASSERT_EQ(r.functions().size(), 1u);
    EXPECT_EQ(r.functions().front().category, "b");
}
