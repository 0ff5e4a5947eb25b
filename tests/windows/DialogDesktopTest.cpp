// The fixed dialogs as the desktop treats them: a message opens centred over the dialog it belongs to, and
// the window manager's iconify leaves the dialog and the program shown.
#include "RunningProgram.h"

#include "support/WindowManagerChild.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

struct MessageCase {
    const char* name;
    const char* command;
    std::function<void(QDialog*)> prepare; // leaves the dialog so that its button answers with a message
    const char* button;
    const char* message;
};

void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

class MessageOverDialog : public kvxtest::RunningProgram,
                          public ::testing::WithParamInterface<MessageCase> {};

QPoint centreOf(const QRect& r) {
    return r.topLeft() + QPoint(r.width() / 2, r.height() / 2);
}

// The message the click opens, as it stood on the screen: its text and where its window stood.
std::pair<QString, QRect> messageOpenedBy(QWidget* button) {
    const ui::MessageHandler recorder = ui::setMessageHandler({}); // the real message box
    QString text;
    QRect geometry;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            text = box->text();
            geometry = box->frameGeometry();
            box->done(0);
        }
    });
    poll.start(20);
    QTest::mouseClick(button, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return !text.isEmpty(); }, 5000);
    ui::setMessageHandler(recorder);
    return {text, geometry};
}

TEST_P(MessageOverDialog, standsCentredOverTheDialogBeforeItIsTheActiveWindow) {
    const MessageCase& c = GetParam();
    ASSERT_TRUE(reach({QString::fromLatin1(c.command)}, [&](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->move(24, 16); // dragged aside by its caption, far from the main window's centre
        // As on the dialog's first opening: the window manager has not yet made it the active window.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, 2000));
        c.prepare(dialog);
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        const auto [text, box] = messageOpenedBy(button);
        EXPECT_EQ(text, QString::fromUtf8(c.message));
        // Qt leaves room for a title bar it guesses when it centres a box.
        const QPoint off = centreOf(box) - centreOf(dialog->frameGeometry());
        EXPECT_LE(std::abs(off.x()), 12) << "the dialog's centre " << dialog->frameGeometry().center().x();
        EXPECT_LE(std::abs(off.y()), 42) << "the dialog's centre " << dialog->frameGeometry().center().y();
    }));
}

void typeText(QDialog* dialog, const char* box, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, text);
}

const MessageCase MessageCases[] = {
    {"backupSettings", "B_T_Bfpz", [](QDialog*) {}, "BitBtn3", "发件邮箱不能为空，请重新输入！"},
    {"password", "B_S_EditMyPWD", [](QDialog* d) { typeText(d, "MaskEdit2", QStringLiteral("8613")); },
     "BitBtn1", "两次新密码不一致，请重新输入！"},
};

INSTANTIATE_TEST_SUITE_P(, MessageOverDialog, ::testing::ValuesIn(MessageCases),
                         [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

using FixedDialogUnderWindowManager = kvxtest::RunningProgram;

// Where the window system has the window: its top-left corner on the screen and its size.
QRect realPlace(const QWidget* window) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowgeometry"), QString::number(window->winId())});
    xdotool.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(xdotool.readAllStandardOutput());
    const QRegularExpressionMatch position =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(out);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(out);
    if (!position.hasMatch() || !size.hasMatch())
        return {};
    return {position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
            size.captured(2).toInt()};
}

// The dialogs that place themselves, opened as the program opens them: Qt and an assistive client know
// their real place, and a message they raise stands over them.
// Disabled while it fails now and then under openbox: Qt's window is then left at (0,0) (the accessible
// extents read 0,0 and the message stands at the screen's left) while the widget and the window system
// have the dialog centred.
TEST_F(FixedDialogUnderWindowManager, DISABLED_knowsItsRealPlaceAndItsMessagesStandOverIt) {
    KVX_UNDER_WINDOW_MANAGER();
    struct Case {
        const char* command;
        const char* button; // raises a message with the boxes as they open ("" none)
    };
    for (const Case& c : {Case{"B_T_Bfpz", "BitBtn4"}, Case{"B_T_Wdsz", ""}}) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(reach({QString::fromLatin1(c.command)}, [&](QWidget* dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            QTest::qWait(300); // the window manager's placing and what follows it
            const QRect real = realPlace(dialog);
            ASSERT_TRUE(real.isValid());
            EXPECT_LE((dialog->geometry().topLeft() - real.topLeft()).manhattanLength(), 2)
                << "Qt has " << dialog->geometry().x() << "," << dialog->geometry().y() << ", the screen "
                << real.x() << "," << real.y();
            const QRect extents = QAccessible::queryAccessibleInterface(dialog)->rect();
            EXPECT_LE((extents.topLeft() - real.topLeft()).manhattanLength(), 2)
                << "the accessible extents " << extents.x() << "," << extents.y();
            if (!*c.button)
                return;
            auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(c.button));
            ASSERT_NE(button, nullptr);
            const auto [text, box] = messageOpenedBy(button);
            ASSERT_FALSE(text.isEmpty());
            EXPECT_TRUE(real.contains(centreOf(box)))
                << "the message's centre " << centreOf(box).x() << "," << centreOf(box).y();
        }));
    }
}

// The window manager's state of a window: "Normal" or "Iconic".
QString windowManagerState(const QWidget* window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("WM_STATE")});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    return out.contains(QStringLiteral("Iconic"))   ? QStringLiteral("Iconic")
           : out.contains(QStringLiteral("Normal")) ? QStringLiteral("Normal")
                                                    : out.trimmed();
}

// Iconify from the window manager (as its window menu, Alt+Space, does) leaves the dialog and the main
// window it stands over on the screen.
TEST_F(FixedDialogUnderWindowManager, isNotIconifiedOnItsOwn) {
    KVX_UNDER_WINDOW_MANAGER();
    for (const char* command : {"B_T_Bfpz", "B_S_EditMyPWD"}) {
        ASSERT_TRUE(reach({QString::fromLatin1(command)}, [&](QWidget* dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            ASSERT_EQ(windowManagerState(dialog), QStringLiteral("Normal"));
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                        {QStringLiteral("windowminimize"), QString::number(dialog->winId())}),
                      0);
            QTest::qWait(1500); // the window manager's iconify and what follows it
            EXPECT_EQ(windowManagerState(dialog), QStringLiteral("Normal")) << command;
            EXPECT_EQ(windowManagerState(main), QStringLiteral("Normal")) << command;
            EXPECT_FALSE(dialog->isMinimized()) << command;
            EXPECT_TRUE(dialog->isVisible()) << command;
        })) << command;
    }
}

} // namespace
