// The fixed dialogs as the desktop treats them: a message opens centred over the dialog it belongs to, and
// the window manager's iconify leaves the dialog and the program shown.
#include "RunningProgram.h"

#include "shell/Clt_ShowBillInfo.h"
#include "support/WindowManagerChild.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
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

// The message the click opens: its text, and where it stands as `place` reads it while it is shown.
std::pair<QString, QRect> messageOpenedBy(QWidget* button, const std::function<QRect(QMessageBox*)>& place) {
    const ui::MessageHandler recorder = ui::setMessageHandler({}); // the real message box
    QString text;
    QRect where;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        text = box->text();
        where = place(box);
        box->done(0);
    });
    poll.start(20);
    QTest::mouseClick(button, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return !text.isEmpty(); }, 5000);
    ui::setMessageHandler(recorder);
    return {text, where};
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
        const auto [text, box] = messageOpenedBy(button, [](QMessageBox* b) { return b->frameGeometry(); });
        EXPECT_EQ(text, QString::fromUtf8(c.message));
        // Qt leaves room for a title bar it guesses when it centres a box.
        const QPoint off = centreOf(box) - centreOf(dialog->frameGeometry());
        EXPECT_LE(std::abs(off.x()), 12) << "the dialog's centre " << dialog->frameGeometry().center().x();
        EXPECT_LE(std::abs(off.y()), 42) << "the dialog's centre " << dialog->frameGeometry().center().y();
    }));
}

void typeText(QWidget* dialog, const char* box, const QString& text) {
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
using DialogUnderWindowManager = kvxtest::RunningProgram;

// Where Qt has the window's client area, and where it tells an assistive client the window is.
QRect qtPlace(const QWidget* window) {
    return window->geometry();
}
QRect accessiblePlace(QWidget* window) {
    return QAccessible::queryAccessibleInterface(window)->rect();
}

bool knowsItsPlace(QWidget* window, const QRect& real) {
    return real.isValid() && qtPlace(window) == real && accessiblePlace(window) == real;
}

// Once the window manager has shown the window: Qt, an assistive client and the window system agree on
// where it stands. Its real place, or an empty rectangle when it was never shown.
QRect expectKnowsItsPlace(QWidget* window, const char* what) {
    if (!QTest::qWaitForWindowExposed(window)) {
        ADD_FAILURE() << what << " was not shown";
        return {};
    }
    QRect real;
    (void)QTest::qWaitFor([&] { return knowsItsPlace(window, real = kvxtest::WindowSystemPlace(window)); },
                          2000);
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    EXPECT_EQ(text(qtPlace(window)), text(real)) << what << ": Qt's place, the window system's";
    EXPECT_EQ(text(accessiblePlace(window)), text(real))
        << what << ": the accessible extents, the window system's";
    return real;
}

// Opens a dialog (the call returns when it is closed) and visits it once it has loaded; then closes it.
void visitDialogOpenedBy(const std::function<void()>& open, const std::function<void(QDialog*)>& visit) {
    const QWidget* before = QApplication::activeModalWidget();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == before || !dialog->isVisible())
            return;
        poll.stop();
        if (kvxtest::settled(dialog))
            visit(dialog);
        dialog->done(0);
    });
    poll.start(20);
    open();
    EXPECT_FALSE(poll.isActive()) << "no dialog opened";
}

struct PlacedDialog {
    const char* name;
    QStringList steps;                     // from the main window, or none when open opens it
    const char* button;                    // raises a message: its name or caption ("" none)
    std::function<void(QWidget*)> prepare; // leaves the dialog so that the button answers with a message
    std::function<void(QWidget* main)> open;
};

void clearBox(QWidget* dialog, const char* box) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->clear();
}

// The dialogs that place themselves on the desktop, and some of those that Qt places over the window that
// opened them, fixed ones with their own caption and framed ones.
const PlacedDialog PlacedDialogs[] = {
    {"backupSettings", {"B_T_Bfpz"}, "BitBtn4"},
    {"formulaHelp", {"B_Y_NewShd", "Label10"}, ""},
    {"restore", {"B_T_Hfsj"}, "BitBtn4"},
    {"printStyle", {"B_T_Dypz", "BitBtn2"}, "保存(&S)", [](QWidget* d) { clearBox(d, "Edit1"); }},
    {"printPictures", {"B_Y_BillCx", "N11"}, "确定(&O)", [](QWidget* d) { clearBox(d, "Edit_OldPath"); }},
    {"statementMail", {"B_Y_BillMxTj", "发送邮件"}, "BitBtn3"},
    {"dictionaryEntry", {"B_B_BaseList", "SpBtAdd"}, "BitBtn1"},
    {"customerImport", {"B_B_CustomerInput"}, "下一步(&N)"},
    {"failedRecords",
     {},
     "",
     {},
     [](QWidget* main) { ShowFailedRecords(main, QStringLiteral("KH0001 已被使用")); }},
    {"lock", {"B_S_Lock"}, ""},
    {"mySettings", {"B_T_Wdsz"}, ""},
    {"password",
     {"B_S_EditMyPWD"},
     "BitBtn1",
     [](QWidget* d) { typeText(d, "MaskEdit2", QStringLiteral("8613")); }},
    {"about", {"B_M_About"}, ""},
    {"newCustomer", {"B_B_CustomerList", "SpBtAdd"}, "BitBtn1"},
    {"backupLog", {"B_T_Bfrz"}, ""},
};

// The dialog's button by its object name or, without one, by its caption.
QAbstractButton* buttonOf(QWidget* dialog, const QString& name) {
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->objectName() == name || button->text() == name)
            return button;
    return nullptr;
}

// Every dialog, whoever placed it, opened as the program opens it: Qt and an assistive client know its
// real place, and a message it raises stands over it.
TEST_F(DialogUnderWindowManager, knowsItsRealPlaceAndItsMessagesStandOverIt) {
    KVX_UNDER_WINDOW_MANAGER();
    storeShopData();
    for (const PlacedDialog& c : PlacedDialogs) {
        SCOPED_TRACE(c.name);
        const auto check = [&](QWidget* dialog) {
            const QRect real = expectKnowsItsPlace(dialog, c.name);
            if (!*c.button || real.isEmpty())
                return;
            if (c.prepare)
                c.prepare(dialog);
            auto* button = buttonOf(dialog, QString::fromUtf8(c.button));
            ASSERT_NE(button, nullptr) << c.button;
            // Once the window manager has shown it.
            const auto [text, box] =
                messageOpenedBy(button, [](QMessageBox* b) { return expectKnowsItsPlace(b, "the message"); });
            ASSERT_FALSE(text.isEmpty());
            EXPECT_TRUE(real.contains(centreOf(box)))
                << "the message " << text.toStdString() << " centred at " << centreOf(box).x() << ","
                << centreOf(box).y();
        };
        if (c.open)
            visitDialogOpenedBy([&] { c.open(main); }, check);
        else
            EXPECT_TRUE(reach(c.steps, check));
    }
}

// The dialogs that size themselves to the main window's area as they show stand centred over the main
// window, as Qt centres them at their earlier size.
TEST_F(DialogUnderWindowManager, sizedAsItShowsStandsCentredOverTheMainWindow) {
    KVX_UNDER_WINDOW_MANAGER();
    storeShopData();
    const QStringList routes[] = {
        {"B_S_SysSet"},       {"B_T_Bfrz"},         {"B_B_BaseList"},           {"B_B_DepartmentList"},
        {"B_Y_BillCx", "N8"}, {"B_Y_BillCx", "N9"}, {"B_Y_BillCx", "N8", "N12"}};
    for (const QStringList& steps : routes) {
        const std::string route = steps.join(u'/').toStdString();
        SCOPED_TRACE(route);
        EXPECT_TRUE(reach(steps, [&](QWidget* dialog) {
            const QRect real = expectKnowsItsPlace(dialog, route.c_str());
            ASSERT_FALSE(real.isEmpty());
            const QPoint off = centreOf(real) - centreOf(main->geometry());
            // Qt leaves room for a title bar it guesses when it centres a dialog.
            EXPECT_LE(std::abs(off.x()), 12) << real.width() << "x" << real.height();
            EXPECT_LE(std::abs(off.y()), 42) << real.width() << "x" << real.height();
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
