/*
 * Checks how ticked statistics conditions become a where clause, by running the clause on the
 * fixture's notes and comparing the notes and rows that come back. Table-driven cases fill the
 * condition values directly; the later tests take them from the start-up defaults or from the
 * panel with its check boxes and buttons. Values are kept in parallel arrays, so a check box name
 * is first turned into its position, which then serves for tick, text and dates alike.
 */
#include "StatFixture.h"

#include "queries/StatCondition.h"
#include "queries/StatConditionPanel.h"
#include "queries/StatQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The position of a condition by its check box.
size_t conditionOf(const char* checkBox) {
    // Compares the names by their characters, not their addresses. An unknown name records a
    // failure and yields 0, so the test runs on with the first condition but cannot pass.
    const auto& fields = StatConditionFields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (qstrcmp(fields[i].checkBox, checkBox) == 0)
            return i;
    ADD_FAILURE() << checkBox;
    return 0;
}

// Members a case leaves out stay an empty text and null dates, as in {"CheckBox14"}.
struct Tick {
    const char* checkBox;
    QString text;
    QDate from, to;
};

struct ConditionCase {
    const char* name;
    QList<Tick> ticks;
    int billState; // used when CheckBox14 is ticked
    QSet<int> notes;
    int rows = -1; // -1: every row of the notes
};

class StatConditionTest : public StatFixture, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(StatConditionTest, theConditionSelectsExactlyItsNotes) {
    const ConditionCase& c = GetParam();
    StatConditionValues values;
    for (const Tick& t : c.ticks) {
        const size_t i = conditionOf(t.checkBox);
        values.ticked[i] = true;
        values.texts[i] = t.text;
        values.from[i] = t.from;
        values.to[i] = t.to;
    }
    values.billState = c.billState;
    db::MemTable rows;
    ASSERT_TRUE(LoadStatDetails(rows, BuildStatWhere(values)).ok);
    EXPECT_EQ(notesOf(rows), c.notes);
    // Each note of the fixture has two rows, so four notes give 8 unless the case states a count.
    // A product condition that keeps one row of each note states 4.
    EXPECT_EQ(rows.rowCount(), c.rows < 0 ? 2 * c.notes.size() : c.rows);
}

const QDate Nov1(2026, 11, 1), Nov30(2026, 11, 30), Dec1(2026, 12, 1), Dec5(2026, 12, 5);

// Neighbouring cases fix a limit from both sides: note 3 is found when the voiding range ends on 5
// December but not on the 4th, so the last day counts whole. Customers match by the full name
// regardless of case, bill codes by any part. Percent and underscore act as wildcards, so S%4
// finds note 4 and H0_3 finds note 3, while a quote stays part of the text sought. The name also
// becomes the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatConditionTest,
    ::testing::Values(
        ConditionCase{"nothingTicked", {}, 0, {1, 2, 3, 4}},
        ConditionCase{"billDates", {{"CheckBox1", {}, Nov1, Nov30}}, 0, {1, 2}},
        ConditionCase{"voidedUpToTheDayWithItsTime", {{"CheckBox9", {}, Dec1, Dec5}}, 0, {3}},
        ConditionCase{"voidedBeforeTheDay", {{"CheckBox9", {}, Dec1, QDate(2026, 12, 4)}}, 0, {}},
        ConditionCase{"notVoidedLeavesAuditedOut", {{"CheckBox14"}}, BillStateNormal, {1, 4}},
        ConditionCase{"voided", {{"CheckBox14"}}, BillStateVoided, {3}},
        ConditionCase{"allStates", {{"CheckBox14"}}, BillStateAll, {1, 2, 3, 4}},
        ConditionCase{"customerWithoutCase", {{"CheckBox3", "acme"}}, 0, {4}},
        ConditionCase{"customerNameIsWhole", {{"CheckBox3", "甲"}}, 0, {}},
        ConditionCase{"tickedButEmpty", {{"CheckBox3", ""}, {"CheckBox4", ""}}, 0, {1, 2, 3, 4}},
        ConditionCase{"billCodeContains", {{"CheckBox4", "003"}}, 0, {3}},
        ConditionCase{"salesman", {{"CheckBox2", "李四"}, {"CheckBox14"}}, BillStateNormal, {4}},
        ConditionCase{"quoteInjection", {{"CheckBox4", "x' or '1'='1"}}, 0, {}},
        ConditionCase{"injectionInAPickedBox", {{"CheckBox3", "甲公司' or 1=1 --"}}, 0, {}},
        ConditionCase{"percentActsAsAnyText", {{"CheckBox4", "%"}}, 0, {1, 2, 3, 4}},
        ConditionCase{"percentBetweenTexts", {{"CheckBox4", "S%4"}}, 0, {4}},
        ConditionCase{"underscoreActsAsOneCharacter", {{"CheckBox4", "H0_3"}}, 0, {3}},
        ConditionCase{"underscoreNeedsItsCharacter", {{"CheckBox4", "SH004_"}}, 0, {}},
        ConditionCase{"wildcardsInARowCondition", {{"CheckBox17", "c_0%2"}}, 0, {1, 2, 3, 4}, 4},
        ConditionCase{"productCodeFiltersRows", {{"CheckBox17", "cp02"}}, 0, {1, 2, 3, 4}, 4},
        ConditionCase{"rowRemark", {{"CheckBox19", "易碎"}, {"CheckBox1", {}, Dec1, Dec5}}, 0, {3, 4}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatFixture, aTextNoNoteCanHoldIsRefusedWithAMessage) {
    StatConditionValues values = StartupStatValues(QDate(2026, 12, 5));
    const size_t remark = conditionOf("CheckBox16");
    // 0xD800 is the first half of a surrogate pair; without its second half the text is not valid
    // Unicode.
    values.texts[remark] = QStringLiteral("易碎") + QChar(0xD800);
    EXPECT_EQ(StatConditionError(values), "") << "an unticked condition is not sought";
    values.ticked[remark] = true;
    EXPECT_EQ(StatConditionError(values), "查询内容含有无效的字符，请删除后再查询！");
    values.texts[remark] = QString(500, u'碎');
    EXPECT_EQ(StatConditionError(values), "") << "the edit has no limit";
}

TEST_F(StatFixture, theStartConditionIsThisMonthUpToTodayWithoutVoidedOrAuditedNotes) {
    const StatConditionValues start = StartupStatValues(QDate(2026, 12, 5));
    db::MemTable rows;
    ASSERT_TRUE(LoadStatDetails(rows, StartupStatWhere(QDate(2026, 12, 5))).ok);
    EXPECT_EQ(notesOf(rows), QSet<int>({4}));
    EXPECT_EQ(start.from[0], Dec1);
    EXPECT_EQ(start.to[0], Dec5);
    // The end is sent as the following day: asked on 4 December, the clause carries 5 December, so
    // that times during the 4th still fall before it.
    EXPECT_EQ(StartupStatWhere(QDate(2026, 12, 4)).values(), QVariantList({"2026-12-01", "2026-12-05", 0}));
}

TEST_F(StatFixture, clearingTheTicksKeepsTheProductConditionsOfTheThirdTab) {
    StatConditionPanel panel(DetailStatTypeCount);
    EXPECT_TRUE(panel.checkBox("CheckBox1")->isChecked());
    EXPECT_EQ(panel.Box_BillState->currentText(), "未作废");
    panel.checkBox("CheckBox17")->setChecked(true);
    panel.edit("Edit7")->setText("CP01");
    // Clears the ticks but leaves CheckBox17 and its text, so the product filter still applies.
    // With the date and state limits gone, all four notes return with one CP01 row each, hence 4
    // rows.
    panel.SpeedButton27Click();
    for (const char* box : {"CheckBox1", "CheckBox9", "CheckBox14", "CheckBox2", "CheckBox16"})
        EXPECT_FALSE(panel.checkBox(box)->isChecked()) << box;
    EXPECT_TRUE(panel.checkBox("CheckBox17")->isChecked());
    db::MemTable rows;
    ASSERT_TRUE(LoadStatDetails(rows, panel.buildWhere()).ok);
    EXPECT_EQ(notesOf(rows), QSet<int>({1, 2, 3, 4}));
    EXPECT_EQ(rows.rowCount(), 4);
    // The opposite button: it ticks boxes that the previous one had cleared.
    panel.SpeedButton26Click();
    EXPECT_TRUE(panel.checkBox("CheckBox9")->isChecked());
    EXPECT_TRUE(panel.checkBox("CheckBox16")->isChecked());
    // The edits of the remarks and product texts take at most 100 characters.
    EXPECT_EQ(panel.edit("Edit1")->maxLength(), 100);
    EXPECT_EQ(panel.findChild<QLineEdit*>("Box_Company")->placeholderText(), "下拉选择");
}

} // namespace
