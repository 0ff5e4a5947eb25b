/*
 * Checks that ui::DateBox reads dates from text, keys and its calendar, and shows each as
 * year-month-day with leading zeros. The parsing test needs no widget; the others use a fixture
 * that shows and focuses a new box for each test, so none depends on a date left by another.
 */
#include "platform/ui/DateBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(DateBoxParse, ReadsTheUsualForms) {
    struct Case {
        const char* text;
        // An empty pair of braces is a null QDate, the expected result for text that is no date,
        // such as 30 February or a lone year.
        QDate date;
    } cases[] = {{"2024-03-05", {2024, 3, 5}},
                 {"2024-3-5", {2024, 3, 5}},
                 {"2024/3/5", {2024, 3, 5}},
                 {"20240305", {2024, 3, 5}},
                 {" 2024-03-05 ", {2024, 3, 5}},
                 {"2024-02-30", {}},
                 {"", {}},
                 {"2024", {}},
                 {"abc", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::DateBox::parse(c.text), c.date) << c.text;
}

class DateBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(140, 24);
        box.show();
        other.show();
        box.setFocus();
    }
    ui::DateBox box;
    QWidget other;
};

TEST_F(DateBoxTest, StartsEmptyAndMayBeEmptiedAgain) {
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(box.dateText(), "");
    QSignalSpy changed(&box, &ui::DateBox::dateChanged);
    // The time of day is dropped: only 2020-03-19 remains in the box.
    box.setDateText("2020-03-19 12:36:00");
    EXPECT_EQ(box.date(), QDate(2020, 3, 19));
    EXPECT_EQ(box.text(), "2020-03-19");
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(box.dateText(), "");
    // One signal for setting the date and one for emptying the box; Delete and Return together
    // count as a single change.
    EXPECT_EQ(changed.count(), 2);
    box.setDateText("not a date");
    EXPECT_TRUE(box.isEmpty());
}

TEST_F(DateBoxTest, TypedDatesAreWrittenInOneFormAndNonDatesGoBack) {
    box.setDate({2021, 1, 2});
    box.selectAll();
    QTest::keyClicks(&box, "2022-7-9");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.date(), QDate(2022, 7, 9));
    EXPECT_EQ(box.text(), "2022-07-09");
    box.selectAll();
    // Month 13 does not exist, so Return brings back the last valid date instead of emptying the
    // box.
    QTest::keyClicks(&box, "2022-13-40");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.date(), QDate(2022, 7, 9));
    EXPECT_EQ(box.text(), "2022-07-09");
    // letters are not taken at all
    box.selectAll();
    // The whole text is selected, so a letter that was accepted would replace it at once, without
    // Return.
    QTest::keyClicks(&box, "ab");
    EXPECT_EQ(box.text(), "2022-07-09");
}

TEST_F(DateBoxTest, TheCalendarOpensOnTodayWhenEmptyAndSetsThePick) {
    QApplication::setActiveWindow(&box); // the keys of the box's command while it has the focus
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_F4);
    ASSERT_TRUE(box.isCalendarShown());
    EXPECT_EQ(box.calendar()->selectedDate(), QDate::currentDate());
    EXPECT_TRUE(box.isEmpty()); // opening alone sets nothing
    // Emitting the calendar's signal stands for a mouse click on that day, without having to find
    // its cell.
    emit box.calendar()->clicked(QDate(2019, 12, 31));
    EXPECT_FALSE(box.isCalendarShown());
    EXPECT_EQ(box.dateText(), "2019-12-31");
    box.showCalendar();
    EXPECT_EQ(box.calendar()->selectedDate(), QDate(2019, 12, 31));
    box.hideCalendar();
}

} // namespace
