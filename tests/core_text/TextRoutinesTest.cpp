#include "core/TextRoutines.h"
#include "core/AppGlobals.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct CopyCase {
    const char* name;
    QString text;
    int index;
    int count;
    QString expected;
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
};

class CopyTextOf : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyTextOf, CutsLikeTheOneBasedCopy) {
    const CopyCase& c = GetParam();
    EXPECT_EQ(CopyText(c.text, c.index, c.count).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyTextOf,
    testing::Values(CopyCase{"indexBelowOneCountsAsOne", QStringLiteral("abc"), 0, 2, QStringLiteral("ab")},
                    CopyCase{"negativeIndex", QStringLiteral("abc"), -5, 1, QStringLiteral("a")},
                    CopyCase{"countCutAtTheEnd", QStringLiteral("abc"), 3, 5, QStringLiteral("c")},
                    CopyCase{"indexBeyondTheEnd", QStringLiteral("abc"), 4, 1, QString()},
                    CopyCase{"countZero", QStringLiteral("abc"), 1, 0, QString()},
                    CopyCase{"countNegative", QStringLiteral("abc"), 2, -1, QString()},
                    CopyCase{"middle", QStringLiteral("送货单号"), 2, 2, QStringLiteral("货单")},
                    CopyCase{"emptyText", QString(), 1, 3, QString()}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST(DropLastChar, CutsOneCharacter) {
    EXPECT_EQ(DropLastChar(QStringLiteral("客户：")), QStringLiteral("客户"));
    EXPECT_EQ(DropLastChar(QStringLiteral("a")), QString());
    EXPECT_EQ(DropLastChar(QString()), QString());
    EXPECT_EQ(DropLastChar(QStringLiteral("a\U0001F600")), QStringLiteral("a"));
}

TEST(NewGuidText, IsTheUpperCaseRegistryFormAndNew) {
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = NewGuidText();
    EXPECT_EQ(a.size(), 38);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, NewGuidText());
}

TEST(VersionText, WritesOneDecimal) {
    EXPECT_EQ(VersionText(9.1), QStringLiteral("9.1"));
    EXPECT_EQ(VersionText(10), QStringLiteral("10.0"));
    EXPECT_EQ(VersionText(9.96), QStringLiteral("10.0"));
    EXPECT_EQ(VersionText(), VersionText(VersionNumber));
}

} // namespace
