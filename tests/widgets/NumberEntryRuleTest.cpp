// Every kind of number entry takes a number the same way, by the rule installed once for the application:
// a double click and select-all take the whole number, a paste is the number its text reads as or nothing,
// and a key that forms no number changes nothing.
#include "platform/ui/NumberEntryRule.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/NumberText.h"
#include "support/CaretPoint.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The kinds differ in where their text lives: a line edit is its own editor, the other two keep a
// QLineEdit as a child, which edit() finds.
enum class EntryKind { NumberEdit, SuffixedSpinBox, LineEdit };

struct EntryCase {
    const char* name;
    EntryKind kind;
};

const EntryCase Entries[] = {
    {"number_edit", EntryKind::NumberEdit},
    {"spin_box_with_unit", EntryKind::SuffixedSpinBox},
    {"line_edit", EntryKind::LineEdit},
};

// One window holds a plain line edit, before, above the entry under test. Moving the focus between
// the two is how a test enters and leaves the entry. Both are children of window and go with it.
class NumberEntryRule : public ::testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        // Runs again for each test and kind in the same process, so installing more than once must
        // not change how an entry behaves.
        ui::InstallNumberEntryRule();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        switch (GetParam().kind) {
        case EntryKind::NumberEdit: {
            auto* box = new ui::NumberEdit(&window);
            box->setDecimals(2);
            // With separators shown, 1234.5 holds both a comma and a point, two places where a
            // selection by word could stop short.
            box->setGroupSeparatorShown(true);
            entry = box;
            break;
        }
        case EntryKind::SuffixedSpinBox: {
            auto* box = new QDoubleSpinBox(&window);
            box->setDecimals(1);
            // A QDoubleSpinBox goes up to 99.99 by default, which would clamp the 1234.5 and 1234
            // used below.
            box->setRange(0, 20000);
            // The unit is part of the editor's text but not of cleanText(), so a selection that
            // took it in would differ from numberText().
            box->setSuffix(QStringLiteral(" mm"));
            // Keeps the decimal point a '.' whatever locale the machine has.
            box->setLocale(QLocale::c());
            entry = box;
            break;
        }
        case EntryKind::LineEdit: {
            auto* edit = new QLineEdit(&window);
            edit->setValidator(new ui::NumberTextValidator(2, edit));
            entry = edit;
            break;
        }
        }
        layout->addWidget(entry);
        window.resize(240, 90);
        window.show();
        window.activateWindow();
        // hasFocus() holds only in an active window, so without this wait the focus checks would
        // depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The entry starts without the focus, so a later setFocus() on it is a real entering.
        before->setFocus();
    }

    // Mouse events go to this editor, since it covers the text of a spin box. Keys go to entry,
    // which holds the focus.
    QLineEdit* edit() const {
        if (auto* e = qobject_cast<QLineEdit*>(entry))
            return e;
        return entry->findChild<QLineEdit*>();
    }
    // NumberBox is asked first because numberText() treats any spin box as a QDoubleSpinBox, so
    // the second cast could match it too. The line edit gets plain text with two decimals, 1234.5
    // as "1234.50".
    void show(double value) {
        if (auto* box = qobject_cast<ui::NumberBox*>(entry))
            box->changeValue(value);
        else if (auto* spin = qobject_cast<QDoubleSpinBox*>(entry))
            spin->setValue(value);
        else
            edit()->setText(QString::number(value, 'f', 2));
    }
    // What the entry holds once left.
    double value() {
        // Leaving makes a box settle the text typed into it before it is read. The focus stays on
        // before, so a test that goes on has to enter the entry again.
        before->setFocus();
        if (auto* box = qobject_cast<ui::NumberBox*>(entry))
            return box->exactValue();
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(entry))
            return spin->value();
        return edit()->text().toDouble();
    }
    // The number as the entry shows it, without a unit.
    QString numberText() const {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(entry))
            return static_cast<QDoubleSpinBox*>(spin)->cleanText();
        return edit()->text();
    }
    QPoint pointBefore(int index) const { return kvxtest::caretPointBefore(edit(), index); }
    // The first click brings the focus, which may select the number; the second falls on an entry
    // that already has it and has to leave a bare caret. A selection seen afterwards then comes
    // from the gesture under test.
    void focusByClickThenPlaceCaret() {
        QTest::mouseClick(edit(), Qt::LeftButton, {}, pointBefore(1));
        QTest::mouseClick(edit(), Qt::LeftButton, {}, pointBefore(1));
        ASSERT_TRUE(entry->hasFocus());
        ASSERT_FALSE(edit()->hasSelectedText());
    }
    // Works on the selection the entry has at that moment and overwrites the clipboard.
    void paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    }

    // Has to stay declared above before, whose initializer takes its address; members are
    // initialized in the order of declaration.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QWidget* entry = nullptr;
};

TEST_P(NumberEntryRule, ADoubleClickSelectsTheWholeNumberSoTypingReplacesIt) {
    show(1234.5);
    focusByClickThenPlaceCaret();
    // Where Qt's word would end at the point or the separator.
    QTest::mouseDClick(edit(), Qt::LeftButton, {}, pointBefore(1));
    // The spin box shows "1234.5 mm", so "1234.5" must be selected, neither cut off at the point
    // nor running into the unit.
    EXPECT_EQ(edit()->selectedText(), numberText());
    // Had only the 1234 been selected, typing would leave 20.5.
    QTest::keyClicks(entry, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(value(), 20);
}

TEST_P(NumberEntryRule, SelectAllTakesTheWholeNumberAndTabSelectsIt) {
    show(12.5);
    focusByClickThenPlaceCaret();
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit()->selectedText(), numberText());
    // Leaving drops the selection made by Ctrl+A, so the one checked after Tab is made by
    // entering.
    before->setFocus();
    // Tab order follows the order of creation, and SetUp creates the entry after before.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(entry->hasFocus());
    EXPECT_EQ(edit()->selectedText(), numberText());
    QTest::keyClicks(entry, QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(value(), 15);
}

struct PasteCase {
    const char* name;
    const char* pasted;
    double value; // held afterwards, the number shown before was 7
};

// Rows with the value 7 are refused pastes: the text must be a number as a whole, so "13%" does
// not become 13 nor "1,2,3" become 123. The context menu test takes rows 0 and 2 by index, one
// accepted and one refused, so a row put in before them changes what it covers.
const PasteCase Pastes[] = {
    {"grouped_number", "1,234.5", 1234.5},
    {"number_with_blanks_and_line_end", " 88.5\n", 88.5},
    {"digits_with_misplaced_separators", "1,2,3", 7},
    {"percentage", "13%", 7},
    {"two_points", "0.130.09", 7},
    {"words", "abc", 7},
};

TEST_P(NumberEntryRule, APasteIsTheNumberItsTextReadsAsOrNothing) {
    for (const PasteCase& c : Pastes) {
        SCOPED_TRACE(c.name);
        show(7);
        entry->setFocus(Qt::TabFocusReason);
        // With the 7 selected, an accepted 88.5 replaces it instead of landing beside it, and a
        // refused paste must not delete the selection either.
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        paste(QString::fromUtf8(c.pasted));
        EXPECT_DOUBLE_EQ(value(), c.value);
    }
}

TEST_P(NumberEntryRule, AKeyThatFormsNoNumberChangesNothing) {
    show(7);
    entry->setFocus(Qt::TabFocusReason);
    // Drops the selection that entering may have made, so the keys come after the digits instead
    // of replacing them.
    QTest::keyClick(entry, Qt::Key_End);
    QTest::keyClicks(entry, QStringLiteral("%x,,"));
    EXPECT_DOUBLE_EQ(value(), 7);
}

// A box left over a text that is no number yet goes back to its number, and says so; a finished number
// is taken without a word.
TEST_P(NumberEntryRule, LeavingAnUnfinishedNumberSaysTheBoxWentBack) {
    if (!qobject_cast<QAbstractSpinBox*>(entry))
        return; // a line edit keeps the text shown, for its window to read
    // An empty said stands for no tip at all. "1,23" can be typed because one more digit would
    // make it 1,234; only leaving settles that it is no number.
    const struct {
        const char* typed;
        double value;
        const char* said;
    } cases[] = {
        {"1,23", 7, "“1,23”不是完整的数字，已恢复原来的数值！"},
        {"1,234", 1234, ""},
        {"15", 15, ""},
    };
    // A person's key or button comes up a moment after it went down.
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"tab",
         [&] {
             // The press moves the focus, so the release goes to before, which has it by then.
             QTest::keyPress(entry, Qt::Key_Tab);
             QTest::qWait(100);
             QTest::keyRelease(before, Qt::Key_Tab);
         }},
        {"click",
         [&] {
             QTest::mousePress(before, Qt::LeftButton);
             // The wait lets the event loop handle the change of focus first. Qt hides a tip on a
             // mouse release, so the tip has to be up after this event too.
             QTest::qWait(100);
             QTest::mouseRelease(before, Qt::LeftButton);
         }},
    };
    for (const auto& [route, leave] : routes)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route) + " " + c.typed);
            show(7);
            // Clears the tip of the previous round, which could otherwise pass for this one's.
            QToolTip::hideText();
            entry->setFocus(Qt::TabFocusReason);
            QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(entry, QString::fromUtf8(c.typed));
            leave();
            ASSERT_TRUE(before->hasFocus());
            // The tip shows once the focus has moved, and stays there.
            (void)QTest::qWaitFor([] { return QToolTip::isVisible(); }, *c.said ? 1000 : 50);
            // A hidden tip counts as an empty text, so one comparison covers both outcomes. The
            // wait before it ends once a tip is up; where none is expected it watches for 50 ms.
            EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(), c.said);
            EXPECT_DOUBLE_EQ(value(), c.value);
        }
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// which the names in Entries keep to. The instantiation goes by suite, so it also covers the
// TEST_P further down.
INSTANTIATE_TEST_SUITE_P(Kinds, NumberEntryRule, ::testing::ValuesIn(Entries),
                         [](const auto& info) { return std::string(info.param.name); });

// Separators count as a number's only where they group thousands.
TEST(NumberText, ReadsAPastedTextAsTheNumberItWrites) {
    const QLocale c = QLocale::c();
    // A null second text means the first must be refused. "1234,567" fails because the leading
    // group has four digits, "1.5,0" because the separator stands after the point.
    const std::pair<const char*, const char*> cases[] = {
        {"1,234.50", "1234.50"}, {"-1,234,567", "-1234567"},
        {" 12 ", "12"},          {"0.5", "0.5"},
        {"1,2,3", nullptr},      {"1234,567", nullptr},
        {"1,23", nullptr},       {"1.5,0", nullptr},
        {"13%", nullptr},        {"", nullptr},
        {"-", nullptr},          {"1-2", nullptr},
    };
    for (const auto& [text, plain] : cases) {
        SCOPED_TRACE(text);
        const std::optional<QString> read = ui::plainNumberText(QString::fromUtf8(text), c);
        // value_or() turns a missing result into a readable mismatch with "none" instead of
        // reading an empty optional.
        if (plain)
            EXPECT_EQ(read.value_or(QStringLiteral("none")), QString::fromUtf8(plain));
        else
            EXPECT_FALSE(read.has_value());
    }
    // Open means typing on can still mend it, as "1,23" becomes "1,234". In "1,2," a group of two
    // is already closed by the next separator, so nothing typed after it helps.
    EXPECT_EQ(ui::groupingOf(QStringLiteral("1,23"), c), ui::Grouping::Open);
    EXPECT_EQ(ui::groupingOf(QStringLiteral("1,234"), c), ui::Grouping::Sound);
    EXPECT_EQ(ui::groupingOf(QStringLiteral("1,2,"), c), ui::Grouping::Broken);
}

} // namespace

namespace {

// The paste of the context menu is the paste of Ctrl+V.
TEST_P(NumberEntryRule, TheContextMenusPasteTakesOnlyANumber) {
    for (const PasteCase& c : {Pastes[0], Pastes[2]}) {
        SCOPED_TRACE(c.name);
        show(7);
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        bool chosen = false;
        // Queued before the menu is asked for, because a spin box runs its menu inside sendEvent()
        // and only a timer gets a turn then.
        QTimer::singleShot(0, [&chosen] {
            (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; });
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failed assert leaves only this lambda; chosen stays false and the wait after
            // sendEvent() fails the test.
            ASSERT_NE(menu, nullptr);
            // Looked up as Qt does for its own menu, so it matches under an installed translation.
            // The action's text may go on with the shortcut, hence the comparison of the start.
            const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
            for (QAction* action : menu->actions())
                if (action->text().startsWith(pasteText))
                    action->trigger();
            // trigger() does not close the menu, and a menu run in its own loop returns only once
            // it is closed.
            menu->close();
            chosen = true;
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                    entry->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(entry, &menuEvent);
        // A line edit pops its menu up without waiting for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; }));
        EXPECT_DOUBLE_EQ(value(), c.value);
    }
}

} // namespace
