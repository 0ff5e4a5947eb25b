// The first click into a number box selects its number, whatever gave the box its focus, so that the number
// typed next replaces it: offscreen and under a window manager, where the window's activation and a message
// box closing give the focus as a desktop does.
#include "platform/ui/NumberEdit.h"
#include "platform/ui/NumberEntryRule.h"
#include "platform/ui/NumberText.h"
#include "support/WindowManagerChild.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The same rule is tested on ui::NumberEdit and on a plain QLineEdit that has a
// NumberTextValidator.
enum class BoxKind { NumberEdit, LineEdit };
enum class FocusWay { Click, Tab, Backtab, Program, Shortcut, Activation, MessageBoxClosed, PopupClosed };

struct FocusWayCase {
    const char* name;
    FocusWay way;
};

const FocusWayCase FocusWays[] = {
    {"click", FocusWay::Click},
    {"tab", FocusWay::Tab},
    {"backtab", FocusWay::Backtab},
    {"program", FocusWay::Program},
    {"caption_shortcut", FocusWay::Shortcut},
    {"window_activation", FocusWay::Activation},
    {"message_box_closed", FocusWay::MessageBoxClosed},
    {"popup_closed", FocusWay::PopupClosed},
};

// Two kinds of box times eight ways make 16 parameter sets, and each runs in both tests below.
class FirstClick : public ::testing::TestWithParam<std::tuple<BoxKind, FocusWayCase>> {
protected:
    void SetUp() override {
        ui::InstallNumberEntryRule();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        // Either branch leaves a box that shows "5" and takes no decimals, so the steps that
        // follow can be the same for both.
        if (kind() == BoxKind::NumberEdit) {
            number = new ui::NumberEdit(&window);
            number->setDecimals(0);
            number->changeValue(5);
            box = number;
        } else {
            auto* edit = new QLineEdit(QStringLiteral("5"), &window);
            edit->setValidator(new ui::NumberTextValidator(0, edit));
            box = edit;
        }
        layout->addWidget(box);
        layout->addWidget(after);
        window.resize(220, 110);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Every case starts with the focus outside the box.
        before->setFocus();
    }

    BoxKind kind() const { return std::get<0>(GetParam()); }
    // Clicks and keys have to go to the line edit that holds the text: a child of the NumberEdit,
    // or the box itself when number is null.
    QLineEdit* edit() const {
        return number ? number->findChild<QLineEdit*>() : static_cast<QLineEdit*>(box);
    }
    // The NumberEdit is asked for its value and the line edit for its text, so for the former this
    // also shows that the typed number was taken over.
    QString typedBack() const {
        return number ? QString::number(number->exactValue()) : static_cast<QLineEdit*>(box)->text();
    }

    // Another window takes the activation, then the window again.
    void activateAgain() {
        QWidget elsewhere;
        elsewhere.resize(120, 60);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.close();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    }
    // A window over it closed: the window manager activates the window again; offscreen the test does.
    void closedOverWindow() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            activateAgain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    }

    // Gives the box the focus the case's way (a click gives it by itself).
    void bringFocus(FocusWay way) {
        switch (way) {
        case FocusWay::Click:
            return;
        case FocusWay::Tab:
            QTest::keyClick(before, Qt::Key_Tab);
            return;
        case FocusWay::Backtab:
            after->setFocus();
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
            return;
        case FocusWay::Program:
            box->setFocus();
            return;
        case FocusWay::Shortcut:
            box->setFocus(Qt::ShortcutFocusReason);
            return;
        case FocusWay::Activation:
            // The box already has the focus when the window loses its activation, so it gets the
            // focus back with the window and not by a click or a key.
            box->setFocus();
            activateAgain();
            return;
        case FocusWay::MessageBoxClosed: {
            box->setFocus();
            QMessageBox message(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("已保存。"),
                                QMessageBox::Ok, &window);
            // exec() blocks, so the closing is queued first and runs inside the message's own
            // event loop. With the message as context object the call is dropped if the message is
            // gone.
            QTimer::singleShot(0, &message, [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
                message.accept();
            });
            message.exec();
            closedOverWindow();
            return;
        }
        case FocusWay::PopupClosed: {
            box->setFocus();
            QMenu menu(&window);
            menu.addAction(QStringLiteral("复制"));
            // As with the message box, the menu is closed from within its own exec().
            QTimer::singleShot(0, &menu, [&] {
                ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
                menu.close();
            });
            menu.exec(window.mapToGlobal(QPoint(10, 10)));
            closedOverWindow();
            return;
        }
        }
    }

    void clickThenType() {
        bringFocus(std::get<1>(GetParam()).way);
        // A failed ASSERT in a helper returns from that helper only, so the caller has to check
        // before it goes on.
        if (::testing::Test::HasFatalFailure())
            return;
        // Where a click places the caret after the number: typing there would join it.
        QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(edit()->width() - 6, edit()->height() / 2));
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(edit()->selectedText(), QStringLiteral("5"));
        // With the 5 selected the result is 15; with the caret merely placed after it, the box
        // would hold 515.
        QTest::keyClicks(edit(), QStringLiteral("15"));
        // Return completes the entry before the value is read back.
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(typedBack(), QStringLiteral("15"));
        // The click after it places the caret as usual.
        QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(edit()->width() - 6, edit()->height() / 2));
        EXPECT_FALSE(edit()->hasSelectedText());
    }

    // Declared first because the two line edits below are created as its children; the window also
    // deletes them.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QLineEdit* after = new QLineEdit(&window);
    QWidget* box = nullptr;
    // Stays null for the plain line edit; edit() and typedBack() tell the two kinds apart by it.
    ui::NumberEdit* number = nullptr;
};

TEST_P(FirstClick, SelectsTheNumberSoThatTheTypedOneReplacesIt) {
    clickThenType();
}

TEST_P(FirstClick, SelectsTheNumberUnderAWindowManager) {
    KVX_UNDER_WINDOW_MANAGER();
    clickThenType();
}

INSTANTIATE_TEST_SUITE_P(Ways, FirstClick,
                         ::testing::Combine(::testing::Values(BoxKind::NumberEdit, BoxKind::LineEdit),
                                            ::testing::ValuesIn(FocusWays)),
                         [](const auto& info) {
                             // Gives names such as "number_click" and "line_popup_closed"; the
                             // prefix keeps the two kinds of box apart for the same way.
                             return std::string(std::get<0>(info.param) == BoxKind::NumberEdit ? "number_"
                                                                                               : "line_") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
