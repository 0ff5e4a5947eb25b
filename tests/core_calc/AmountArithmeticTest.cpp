/*
 * Pins down how amounts are rounded and written: as a rounded number, as short text, as Chinese
 * capital numerals, as single digits for the columns of a printed form, and as plain text with two
 * decimals. Most checks are tables of named cases run through parameterized tests. The rounders
 * take their decimals from globals, and the digit columns take their currency sign from the global
 * amtunit, so those are set before the calls. Amounts too large to be written give empty text
 * instead of a wrong one.
 */
#include "core/AmountDigits.h"
#include "core/AppGlobals.h"
#include "core/CapitalAmount.h"
#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct RoundCase {
    const char* name;
    int places;
    double x;
    double expected;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundToPlacesTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToPlacesTest, RoundsHalvesAwayFromZero) {
    const RoundCase& c = GetParam();
    // Compared exactly, without a tolerance. The comparison takes -0.0 and 0.0 as equal, so the
    // sign of zero has a test of its own.
    EXPECT_EQ(RoundToPlaces(c.places, c.x), c.expected);
}

// As doubles, 1.005 and 2.675 lie slightly below the half, yet they must round up. The price is
// that 0.4999999995 gives 1 too, since a billionth more is 0.5000000005. Places from 0 to 6 are
// used as given, -1 means no rounding, and 7 or -2 count as 2.
const RoundCase RoundCases[] = {
    {"HalfCentUp", 2, 1.005, 1.01},
    {"HalfCentHeldBelowHalf", 2, 2.675, 2.68},
    {"NegativeHalfAwayFromZero", 0, -2.5, -3.0},
    {"BelowHalfDown", 2, 0.004, 0.0},
    {"PositiveHalfCent", 2, 0.005, 0.01},
    {"NegativeHalfCent", 2, -0.005, -0.01},
    {"NegativeBelowHalfGivesPlainZero", 2, -0.004, 0.0},
    {"Zero", 2, 0.0, 0.0},
    {"ExtraBillionthLiftsJustBelowHalf", 0, 0.4999999995, 1.0},
    {"PlacesAboveSixCountAsTwo", 7, 1.23456, 1.23},
    {"PlacesBelowMinusOneCountAsTwo", -2, 1.23456, 1.23},
    {"SixPlaces", 6, 1.2345675, 1.234568},
    {"MinusOneLeavesUnchanged", -1, 1.23456789, 1.23456789},
    {"LargeAmountDoesNotOverflow", 6, 1e17, 1e17},
    {"HugeAmountDoesNotOverflow", 2, -1e300, -1e300},
    {"CentsOfThirteenDigits", 2, 9999999999999.99, 9999999999999.99},
};

// The case name becomes part of the test name, so it must be unique in its table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RoundToPlacesTest, testing::ValuesIn(RoundCases),
                         [](const testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

TEST(RoundToPlacesTest, NegativeZeroNeverComesBack) {
    EXPECT_FALSE(std::signbit(RoundToPlaces(2, -0.004)));
    EXPECT_FALSE(std::signbit(RoundToPlaces(0, -0.0)));
}

class RoundersTest : public testing::Test {
protected:
    // Five different numbers, so a rounder that read another one's global would give a different
    // text.
    void SetUp() override {
        point_qty = 0;
        point_weight = 3;
        point_marea = 4;
        point_price = 2;
        point_amt = 1;
    }
};

TEST_F(RoundersTest, EachUsesItsOwnDecimals) {
    EXPECT_EQ(RoundQty(2.5), "3");
    EXPECT_EQ(RoundWeight(1.23456), "1.235");
    EXPECT_EQ(RoundArea(1.23456), "1.2346");
    EXPECT_EQ(RoundPrice(1.005), "1.01");
    EXPECT_EQ(RoundAmount(1.25), "1.3");
}

TEST_F(RoundersTest, WriteShortestTextWithoutSeparators) {
    point_price = 2;
    // Trailing zeros are dropped: two decimals are the most that is written, not a fixed width.
    EXPECT_EQ(RoundPrice(3.0), "3");
    EXPECT_EQ(RoundPrice(1234567.891), "1234567.89");
    point_qty = 2;
    EXPECT_EQ(RoundQty(1.005), "1.01");
}

struct CapitalCase {
    const char* name;
    double amount;
    const char* capital;
};

void PrintTo(const CapitalCase& c, std::ostream* os) {
    *os << c.name;
}

class AmountToCapitalTest : public testing::TestWithParam<CapitalCase> {};

TEST_P(AmountToCapitalTest, WritesCapitalNumerals) {
    EXPECT_EQ(AmountToCapital(GetParam().amount), QString::fromUtf8(GetParam().capital));
}

// The closing 整 appears only when there are neither jiao nor fen. A gap between digits is written
// as one 零, as in 105 or 1.05, but 100005000 has none for its empty 万 group, and 100.5 none before
// the jiao. The sign follows the rounded amount, so -0.004 is plain zero. Units reach seventeen
// digits: 1e16 is still written, 1e17 gives empty text.
const CapitalCase CapitalCases[] = {
    {"Zero", 0, "零元整"},
    {"HalfYuan", 0.5, "伍角"},
    {"FiveFen", 0.05, "伍分"},
    {"HalfFenRoundsUp", 0.005, "壹分"},
    {"NegativeHalfFen", -0.005, "负壹分"},
    {"SmallNegativeRoundsToZero", -0.004, "零元整"},
    {"One", 1, "壹元整"},
    {"ZeroJiao", 1.05, "壹元零伍分"},
    {"OneAndHalf", 1.5, "壹元伍角"},
    {"Ten", 10, "壹拾元整"},
    {"TenTen", 10.10, "壹拾元壹角"},
    {"TenAndFiveFen", 10.05, "壹拾元零伍分"},
    {"Ordinary", 12.34, "壹拾贰元叁角肆分"},
    {"Negative", -12.34, "负壹拾贰元叁角肆分"},
    {"HundredAndHalf", 100.5, "壹佰元伍角"},
    {"InnerZero", 105, "壹佰零伍元整"},
    {"ZeroBetweenThousandsAndTens", 1050, "壹仟零伍拾元整"},
    {"ZerosAfterWan", 10005, "壹万零伍元整"},
    {"HundredThousand", 100000, "壹拾万元整"},
    {"Million", 1000001, "壹佰万零壹元整"},
    {"ZeroInsideWanGroup", 10050000, "壹仟零伍万元整"},
    {"Yi", 100000000, "壹亿元整"},
    {"ZeroBeforeWan", 100050000, "壹亿零伍万元整"},
    {"EmptyWanGroupWritesNoZero", 100005000, "壹亿伍仟元整"},
    {"AllUnits", 1234567890.12, "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分"},
    {"ThirteenDigitsWithCents", 9999999999999.99,
     "玖万亿玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    {"WanYi", 1e12, "壹万亿元整"},
    {"YiYi", 1e16, "壹亿亿元整"},
    {"SeventeenDigits", 12345678901234568.0,
     "壹亿亿贰仟叁佰肆拾伍万亿陆仟柒佰捌拾玖亿零壹佰贰拾叁万肆仟伍佰陆拾捌元整"},
    {"EighteenDigitsHaveNoUnit", 1e17, ""},
    {"BeyondFixedText", 1e30, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, AmountToCapitalTest, testing::ValuesIn(CapitalCases),
                         [](const testing::TestParamInfo<CapitalCase>& info) { return info.param.name; });

TEST(AmountToCapitalTest, NonFiniteAmountsGiveEmptyText) {
    EXPECT_EQ(AmountToCapital(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(AmountToCapital(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST(DigitToCapitalTest, MapsOneCharacterDigits) {
    // The index is the digit's value.
    const char* numerals[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(DigitToCapital(QString::number(d)), QString::fromUtf8(numerals[d]));
    }
    EXPECT_EQ(DigitToCapital("-"), "负");
    // Whatever is not a single digit or a minus falls back to zero, even the two-digit "12".
    for (const char* other : {"12", "", "a", " ", "."}) {
        EXPECT_EQ(DigitToCapital(QString::fromLatin1(other)), "零") << other;
    }
}

// Places count from the right with the point left out: 0 is the fen, 1 the jiao, 2 the last yuan
// digit. Place 9 takes all that remains: 1234567890.12 has twelve digits, places 0 to 8 use the
// last nine, and "123" is left. Places outside 0 to 9 give empty text.
TEST(AmountDigitTest, PicksCharactersByPlace) {
    EXPECT_EQ(AmountDigit(0, 123.45), "5");
    EXPECT_EQ(AmountDigit(1, 123.45), "4");
    EXPECT_EQ(AmountDigit(2, 123.45), "3");
    EXPECT_EQ(AmountDigit(3, 123.45), "2");
    EXPECT_EQ(AmountDigit(4, 123.45), "1");
    EXPECT_EQ(AmountDigit(5, 123.45), "");
    EXPECT_EQ(AmountDigit(8, 1234567890.12), "4");
    EXPECT_EQ(AmountDigit(9, 1234567890.12), "123");
    EXPECT_EQ(AmountDigit(9, 12345678.12), "1");
    EXPECT_EQ(AmountDigit(9, 1234567.12), "");
    EXPECT_EQ(AmountDigit(10, 1234567890.12), "");
    EXPECT_EQ(AmountDigit(-1, 1.0), "");
}

// -0.005 is rounded to -0.01 first, so the characters from the right are 1, 0, 0 and then the
// minus.
TEST(AmountDigitTest, MinusSignTakesThePlaceAboveTheHighestDigit) {
    EXPECT_EQ(AmountDigit(0, -0.005), "1");
    EXPECT_EQ(AmountDigit(2, -0.005), "0");
    EXPECT_EQ(AmountDigit(3, -0.005), "-");
    EXPECT_EQ(AmountDigit(4, -0.005), "");
}

TEST(AmountDigitTest, AmountsWithoutTextHaveNoDigits) {
    EXPECT_EQ(AmountDigit(0, 1e18), "");
    EXPECT_EQ(AmountDigit(9, std::numeric_limits<double>::infinity()), "");
}

// The fourteen digit columns f1 .. qy1 of one amount.
std::array<QString, 14> digitColumns(double amount) {
    // Place 0, the fen, is at index 0, so the array runs from right to left compared with the
    // written amount.
    std::array<QString, 14> columns;
    for (int place = 0; place < 14; ++place) {
        columns[place] = AmountDigitWithUnit(place, amount);
    }
    return columns;
}

struct DigitCase {
    const char* name;
    const char* unit;
    double amount;
    std::array<const char*, 14> columns;
};

void PrintTo(const DigitCase& c, std::ostream* os) {
    *os << c.name;
}

class AmountDigitWithUnitTest : public testing::TestWithParam<DigitCase> {
protected:
    // The sign is a global; left set, it would turn up in later tests that expect none.
    void TearDown() override { amtunit.clear(); }
};

TEST_P(AmountDigitWithUnitTest, FillsTheFourteenColumns) {
    const DigitCase& c = GetParam();
    // Must precede digitColumns(), which reads the sign through this global.
    amtunit = QString::fromUtf8(c.unit);
    const auto columns = digitColumns(c.amount);
    for (int place = 0; place < 14; ++place) {
        EXPECT_EQ(columns[place], QString::fromUtf8(c.columns[place])) << "place " << place;
    }
}

// Sign and unit take the next free places above the highest digit: -12.5 becomes 0, 5, 2, 1,
// minus, unit. Place 13 has nothing above it and collects the rest. Of the fifteen digits in
// 9999999999999.99 it holds the upper two, with unit and minus in front when there are any.
const DigitCase DigitCases[] = {
    {"UnitAboveHighestDigit", "¥", 123.45, {"5", "4", "3", "2", "1", "¥", "", "", "", "", "", "", "", ""}},
    {"MinusBetweenDigitsAndUnit", "¥", -12.5, {"0", "5", "2", "1", "-", "¥", "", "", "", "", "", "", "", ""}},
    {"NegativeWithoutUnit", "", -12.5, {"0", "5", "2", "1", "-", "", "", "", "", "", "", "", "", ""}},
    {"Zero", "", 0, {"0", "0", "0", "", "", "", "", "", "", "", "", "", "", ""}},
    {"HalfCent", "", 0.005, {"1", "0", "0", "", "", "", "", "", "", "", "", "", "", ""}},
    {"Ten", "", 10.10, {"0", "1", "0", "1", "", "", "", "", "", "", "", "", "", ""}},
    {"TopColumnTakesTheHigherDigits",
     "",
     9999999999999.99,
     {"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "99"}},
    {"TopColumnTakesUnitAndSign",
     "¥",
     -9999999999999.99,
     {"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "¥-99"}},
    {"BeyondFixedTextIsEmpty", "¥", 1e18, {"", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AmountDigitWithUnitTest, testing::ValuesIn(DigitCases),
                         [](const testing::TestParamInfo<DigitCase>& info) { return info.param.name; });

} // namespace

TEST(AmountTextTest, IsTheRoundedAmountWithTwoDecimalsAsQtWritesIt) {
    // Zeros of both signs, halves, and values on both sides of 1e18, where the text ends.
    std::vector<double> amounts = {0,
                                   -0.0,
                                   0.005,
                                   -0.005,
                                   0.125,
                                   1.005,
                                   2.675,
                                   -12.5,
                                   1e13,
                                   -1e13,
                                   9.9e12,
                                   7e13,
                                   123456789012345.125,
                                   9.99e17,
                                   1e18,
                                   1.0 / 3,
                                   99999.995,
                                   0.3 + 0.6};
    // Spreads 20000 values with varying decimals between about -5000 and 32020; i = 1 gives
    // 2930.03 - 5000 + 0.001 = -2069.969. The product stays below 160 million and fits an int.
    for (int i = 0; i < 20000; ++i)
        amounts.push_back((i * 7919 % 100003) * 0.37 - 5000.0 + i * 1e-3);
    for (double a : amounts) {
        const double rounded = RoundToPlaces(2, a);
        // A negative zero is replaced first, because Qt would write it as "-0.00".
        const QString expected =
            std::fabs(rounded) >= 1e18 ? QString() : QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
        // Stops at the first difference instead of reporting thousands.
        ASSERT_EQ(AmountText(a), expected) << a;
    }
}
