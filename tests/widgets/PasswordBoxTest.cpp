/*
 * Checks that showAsPassword() makes a line edit show one star per character, five for "密码ab1",
 * while text() still returns the characters.
 */
#include "platform/ui/PasswordBox.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(PasswordBox, TypedCharactersShowAsStarsAndTheTextIsKept) {
    QLineEdit box;
    ui::showAsPassword(&box);
    box.setText(QStringLiteral("密码ab1"));
    box.ensurePolished(); // as showing it does
    EXPECT_EQ(box.echoMode(), QLineEdit::Password);
    EXPECT_EQ(box.displayText(), QStringLiteral("*****"));
    EXPECT_EQ(box.text(), QStringLiteral("密码ab1"));
}

} // namespace
