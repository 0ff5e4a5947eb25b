// "刷新电脑时间" on the started program, against a time server on 127.0.0.1 far from the local clock: the
// question before the step stands in front of every window, and Enter answers it No.
#include "core/MyAnonymousProcedure.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/WaitLoading1.h"
#include "shell_ui/StartedAdminProgram.h"
#include "support/LocalServers.h"
#include "support/LoginDriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The question as it stood on the screen.
struct SeenQuestion {
    QString text;
    // Both flags start at the value the test rejects, so a question that was never seen cannot
    // pass.
    bool inFront = false;
    bool waitWindowShown = true;
    QString focused;
    QString defaultButton;
};

struct AnswerCase {
    const char* name;
    std::function<void(QMessageBox*)> answer; // by keys or a click, as the operator answers
    // True when the set function must run exactly once, false when it must not run at all.
    bool stepped;
    const char* result; // the start of the information shown at the end
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class PcTimeQuestion : public kvxtest::StartedAdminProgram, public ::testing::WithParamInterface<AnswerCase> {
protected:
    // Being a member, it is constructed before SetUp starts the program and outlives TearDown.
    kvxtest::LoginDriver login;
};

// 1826 days, or 157,766,400,000 ms. The cast on the first factor keeps the whole product in 64
// bits; it would overflow an int.
const qint64 FiveYearsMs = qint64(5 * 365 + 1) * 24 * 3600 * 1000;

TEST_P(PcTimeQuestion, standsInFrontOfTheWaitWindowWithNoAsItsDefault) {
    const AnswerCase& c = GetParam();
    kvxtest::SntpResponder server(kvxtest::SntpResponder::Answer::Good, FiveYearsMs);
    QList<qint64> steps; // the clock itself is never touched
    main->TimeSource = {QStringLiteral("127.0.0.1"), server.port(), [&](qint64 offsetMs, QString*) {
                            steps << offsetMs;
                            return os::ClockResult::Set;
                        }};
    SeenQuestion question;
    QString result;
    // Becomes null when the box is deleted, so a later box at the same address is not taken for
    // the answered one.
    QPointer<QMessageBox> answered;
    QTimer poll;
    // A modal box runs its own event loop, which still delivers this timer, so the box can be
    // answered while the code that opened it is waiting.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box == answered) { // the answer did not close it: it goes, so that the work can end
            box->done(0);
            return;
        }
        // The empty text lets only the first question be recorded and answered.
        if (box->windowTitle() == QStringLiteral("询问") && question.text.isEmpty()) {
            question.text = box->text();
            question.inFront = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            question.waitWindowShown = Frm_WaitLoading1 && Frm_WaitLoading1->isVisible();
            // Read as a property because the focus widget is a plain QWidget here; one without a
            // text gives an empty string.
            question.focused =
                box->focusWidget() ? box->focusWidget()->property("text").toString() : QString();
            question.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Set before answering, so that a later tick that finds the same box still open closes
            // it.
            answered = box;
            c.answer(box);
        } else if (box->windowTitle() == QStringLiteral("提示")) {
            result = box->text();
            box->done(0);
        }
    });
    poll.start(20);
    ASSERT_TRUE(RunMainCommand(*main, QStringLiteral("B_T_Sxdnsj")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !result.isEmpty(); }, 20000)) << "no result was shown";
    // Work must end before steps is counted and before the locals captured by reference go out of
    // scope.
    WaitForWorkers();
    EXPECT_TRUE(question.text.contains(QStringLiteral("要把电脑时间改成"))) << question.text.toStdString();
    EXPECT_TRUE(question.inFront);
    EXPECT_FALSE(question.waitWindowShown) << "the wait window stays on top of everything";
    EXPECT_EQ(question.focused, QStringLiteral("否(&N)"));
    EXPECT_EQ(question.defaultButton, QStringLiteral("否(&N)"));
    EXPECT_EQ(steps.size(), c.stepped ? 1 : 0);
    EXPECT_TRUE(result.startsWith(QString::fromUtf8(c.result))) << result.toStdString();
    EXPECT_FALSE(Frm_WaitLoading1 && Frm_WaitLoading1->isVisible());
}

// Compares the whole label with its mnemonic: "是(&Y)" matches, "是" does not. Gives nullptr when no
// button matches.
QPushButton* buttonOf(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// Return goes to the focused widget and keypad Enter to the box itself, so both the focus and the
// default button are tried.
const AnswerCase AnswerCases[] = {
    {"enterKeepsTheClock",
     [](QMessageBox* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return); },
     false, "刷新失败！\r\n原因：电脑时间未修改"},
    {"enterOnTheBoxKeepsTheClock", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Enter); }, false,
     "刷新失败！\r\n原因：电脑时间未修改"},
    {"yesClickedStepsTheClock",
     [](QMessageBox* box) { QTest::mouseClick(buttonOf(box, QStringLiteral("是(&Y)")), Qt::LeftButton); },
     true, "刷新成功！"},
};

// The case name becomes the test name's suffix, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(, PcTimeQuestion, ::testing::ValuesIn(AnswerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

} // namespace
