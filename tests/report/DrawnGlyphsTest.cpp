#include "platform/report/DrawnGlyphs.h"

#include <gtest/gtest.h>

namespace {

// Characters beyond the basic plane are judged by their own code point, as a pair of surrogates.
TEST(DrawnGlyphsTest, APairOfSurrogatesIsJudgedAsTheCharacterItHolds) {
    const struct {
        const char* name;
        char32_t character;
        bool plain;
    } cases[] = {
        {"a CJK character of extension B", U'\U00020000', true},
        {"a right-to-left letter (Phoenician)", U'\U00010900', false},
        {"a combining mark (musical symbol)", U'\U0001D165', false},
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral("甲") + QString::fromUcs4(&c.character, 1) + QStringLiteral("乙");
        EXPECT_EQ(report::DrawnGlyphs::isPlainText(text), c.plain) << c.name;
    }
}

} // namespace
