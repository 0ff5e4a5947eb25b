#include "core/Pinyin.h"

#include <gtest/gtest.h>

namespace {

struct PinyinCase {
    const char* name;
    QString text;
    QString initials;
    friend void PrintTo(const PinyinCase& c, std::ostream* os) { *os << c.name; }
};

class PinyinInitialsOf : public testing::TestWithParam<PinyinCase> {};

TEST_P(PinyinInitialsOf, GivesTheSearchCode) {
    EXPECT_EQ(PinyinInitials(GetParam().text).toStdString(), GetParam().initials.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinInitialsOf,
    testing::Values(
        PinyinCase{"empty", QString(), QString()},
        PinyinCase{"plainName", QStringLiteral("张三"), QStringLiteral("ZS")},
        PinyinCase{"noteCaption", QStringLiteral("送货单"), QStringLiteral("SHD")},
        PinyinCase{"longName", QStringLiteral("中华人民共和国"), QStringLiteral("ZHRMGHG")},
        PinyinCase{"asciiKeepsCase", QStringLiteral("张三abc"), QStringLiteral("ZSabc")},
        PinyinCase{"mixedWithDigitsAndBlanks", QStringLiteral("北京Beijing 2023-A"),
                   QStringLiteral("BJBeijing 2023-A")},
        PinyinCase{"fullWidthPunctuationStays", QStringLiteral("（张）"), QStringLiteral("（Z）")},
        PinyinCase{"fullWidthLettersStay", QStringLiteral("Ａ张"), QStringLiteral("ＡZ")},
        PinyinCase{"firstLevel1Character", QStringLiteral("啊"), QStringLiteral("A")},
        PinyinCase{"lastCharacterBeforeB", QStringLiteral("澳"), QStringLiteral("A")},
        PinyinCase{"firstCharacterOfB", QStringLiteral("芭"), QStringLiteral("B")},
        PinyinCase{"lastLevel1Character", QStringLiteral("座"), QStringLiteral("Z")},
        PinyinCase{"firstLevel2Character", QStringLiteral("亍"), QStringLiteral("C")},
        PinyinCase{"level2WithoutInitial", QStringLiteral("丨张"), QStringLiteral("[Z")},
        PinyinCase{"lastLevel2Character", QStringLiteral("齄"), QStringLiteral("Z")},
        PinyinCase{"traditionalOutsideGb2312", QStringLiteral("張三"), QStringLiteral("張S")},
        PinyinCase{"gbkOnlyCharacterKeepsTheWalk", QStringLiteral("仭张三"), QStringLiteral("仭ZS")},
        PinyinCase{"beyondBmpKeepsTheWalk", QStringLiteral("\U0001F600张\U00020000三"),
                   QStringLiteral("\U0001F600Z\U00020000S")}),
    [](const testing::TestParamInfo<PinyinCase>& info) { return std::string(info.param.name); });

} // namespace
