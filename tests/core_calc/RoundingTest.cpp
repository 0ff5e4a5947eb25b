#include "core/Rounding.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The value of a rounded number is that of its text: the short cut for values of at most 15 digits must give
// the same double, for every number of places (out of range ones counting as 2, -1 leaving the value).
TEST(RoundingTest, RoundedValueReadsAsTheTextOfTheRoundedValue) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> exponent(-9, 19);
    std::uniform_int_distribution<int> places(-2, 8);
    std::uniform_int_distribution<std::int64_t> typed(-99999999999999999, 99999999999999999);
    std::uniform_int_distribution<int> typedPlaces(0, 9);
    std::uniform_real_distribution<double> noise(1.0, 10.0);
    for (int i = 0; i < 200000; ++i) {
        const double value = i % 2 ? double(typed(random)) / std::pow(10.0, typedPlaces(random))
                                   : (i % 4 ? 1 : -1) * noise(random) * std::pow(10.0, exponent(random));
        const int p = places(random);
        const double expected = NumberValue(NumberText(RoundToPlaces(p, value))).value_or(0.0);
        ASSERT_EQ(RoundedValue(p, value), expected) << value << " to " << p;
    }
    // Halves of the last place and their neighbours, where the extra 10^-9 and the precision decide.
    for (int p = 0; p <= 6; ++p) {
        for (std::int64_t k = -2000; k <= 2000; k += 7) {
            for (const double scale : {1.0, 1e3, 1e6, 1e9}) {
                const double half = (double(k) * scale + 0.5) / std::pow(10.0, p);
                for (const double value :
                     {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300),
                      half + 1e-9 / std::pow(10.0, p), half - 1e-9 / std::pow(10.0, p)}) {
                    ASSERT_EQ(RoundedValue(p, value),
                              NumberValue(NumberText(RoundToPlaces(p, value))).value_or(0.0))
                        << value << " to " << p;
                }
            }
        }
    }
    for (const double odd :
         {0.0, -0.0, 0.005, -0.005, 1.005, 2.675, 1e15, -1e15, 999999999999999.5,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        for (int p = -1; p <= 6; ++p)
            EXPECT_EQ(RoundedValue(p, odd), NumberValue(NumberText(RoundToPlaces(p, odd))).value_or(0.0))
                << odd << " to " << p;
}

} // namespace
