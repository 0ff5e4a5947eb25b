/*
 * Checks a text box with a length limit, which holds alike for typed, inserted and set text. The
 * fixture sets the limit to 10; tests that need another change it themselves.
 */
#include "platform/ui/MemoEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Memo : public ::testing::Test {
protected:
    void SetUp() override {
        memo.setMaxLength(10);
        memo.resize(200, 80);
        memo.show();
        memo.setFocus();
    }
    ui::MemoEdit memo;
};

TEST_F(Memo, TypingStopsAtTheLimit) {
    QTest::keyClicks(&memo, "abcdefghijklmn");
    EXPECT_EQ(memo.text(), "abcdefghij");
}

TEST_F(Memo, APasteKeepsWhatFitsAtTheCursor) {
    memo.setText("0123456789");
    // textCursor() returns a copy, so the moved cursor must be set back.
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(4);
    memo.setTextCursor(cursor);
    // The two deletions take out "4" and "5", leaving eight characters of ten.
    QTest::keyClick(&memo, Qt::Key_Delete);
    QTest::keyClick(&memo, Qt::Key_Delete);
    memo.insertPlainText("XYZ'\\%");
    // two places were free: the first two pasted characters go in, the rest of the text stays
    EXPECT_EQ(memo.text(), "0123XY6789");
    EXPECT_EQ(memo.textCursor().position(), 6);
}

TEST_F(Memo, SetTextCutsAndKeepsQuotesAndBackslashes) {
    memo.setText("it's a \\path\\ and more");
    EXPECT_EQ(memo.text(), "it's a \\pa");
    // Zero lifts the limit.
    memo.setMaxLength(0);
    memo.setText("it's a \\path\\ and more");
    EXPECT_EQ(memo.text(), "it's a \\path\\ and more");
    // A smaller limit cuts the text already there.
    memo.setMaxLength(4);
    EXPECT_EQ(memo.text(), "it's");
}

TEST_F(Memo, DoesNotSplitAPairOfSurrogates) {
    // The limit counts UTF-16 units: three would end inside the pair, so the whole character is
    // dropped.
    memo.setMaxLength(3);
    memo.setText(QString::fromUtf8("ab\xF0\x9F\x98\x80")); // "ab" + one character of two code units
    EXPECT_EQ(memo.text(), "ab");
    memo.setMaxLength(4);
    memo.setText("");
    memo.insertPlainText(QString::fromUtf8("abc\xF0\x9F\x98\x80"));
    EXPECT_EQ(memo.text(), "abc");
}

TEST_F(Memo, ChineseCountsOneEach) {
    memo.setText(QString::fromUtf8("客户备注客户备注客户备注"));
    EXPECT_EQ(memo.text(), QString::fromUtf8("客户备注客户备注客户"));
}

} // namespace
