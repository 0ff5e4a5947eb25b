// Enter on the button that has the focus presses it, in every window that has buttons, reached as an
// operator reaches it.
#include "RunningProgram.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

// A row works only if pressing its button hides or destroys the window, because the test waits for
// that.
struct ButtonCase {
    const char* name;
    QStringList steps;
    const char* button; // its caption; its action closes the window: log in, leave, cancel
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints as its name, such
// as login, and not as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class ButtonEnter : public kvxtest::RunningProgram, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonEnter, pressesTheFocusedButton) {
    const ButtonCase& c = GetParam();
    bool pressed = false;
    EXPECT_TRUE(reach(c.steps, [&](QWidget* window) {
        QPushButton* button = nullptr;
        // The caption must match in full, mnemonic ampersand included, as in "退出(&C)". Hidden
        // buttons are passed over, and with several visible matches the last one wins.
        for (QPushButton* each : window->findChildren<QPushButton*>())
            if (each->text() == QString::fromUtf8(c.button) && each->isVisible())
                button = each;
        ASSERT_NE(button, nullptr) << c.button;
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        // Qt reports a focus widget only within the active window, so the focus check below
        // depends on this activation and wait.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button);
        QObject::connect(button, &QPushButton::clicked, window, [&] { pressed = true; });
        // The press may delete the window as well as hide it. The guarded pointer then turns null,
        // so the wait below ends either way without touching a dead widget.
        QPointer<QWidget> shown(window);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 5000))
            << c.name << ": " << c.button << " did not do its work";
    }));
}

const ButtonCase ButtonCases[] = {
    {"login", {"B_S_Lock"}, "登陆(&O)"},
    {"categoryEditor", {"B_B_CustomerType", "SpBtAdd1"}, "取消退出(&C)"},
    {"password", {"B_S_EditMyPWD"}, "退出(&C)"},
    {"mySettings", {"B_T_Wdsz"}, "退出(&C)"},
    {"backupSettings", {"B_T_Bfpz"}, "取消(&C)"},
    {"restore", {"B_T_Hfsj"}, "退出(&C)"},
    {"companyInformation", {"B_S_ConCfg"}, "退出(&C)"},
    {"systemSettings", {"B_S_SysSet"}, "退出(&C)"},
    {"update", {"B_M_Update"}, "取消(&C)"},
    {"rowColumns", {"B_Y_NewShd", "表格列配置"}, "退出(&C)"},
    {"newCustomer", {"B_B_CustomerList", "SpBtAdd"}, "取消退出(&C)"},
    {"newGoods", {"B_B_GoodsList", "SpBtAdd"}, "取消退出(&C)"},
    {"printStyles", {"B_T_Dypz"}, "退出(&C)"},
    {"printStyle", {"B_T_Dypz", "BitBtn2"}, "取消(&C)"},
    {"customerImport", {"B_B_CustomerInput"}, "退出(&C)"},
    {"barcodeScan", {"B_Y_NewShd", "N10"}, "退出(&C)"},
    {"newNote", {"B_Y_NewShd"}, "退出(&C)"},
};

// The name becomes the test's suffix, as in pressesTheFocusedButton/login, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, ButtonEnter, ::testing::ValuesIn(ButtonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

} // namespace
