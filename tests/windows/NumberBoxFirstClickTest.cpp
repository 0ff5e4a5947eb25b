// Every number box of the windows an operator reaches takes a number typed after his first click in place of
// the one it shows, whatever gave it the focus: the window's activation, Tab, the program, a message box
// closing; offscreen and under a window manager. What the box then holds is what the window saves; 我的设置
// is saved and read back from the database.
#include "RunningProgram.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/Connection.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberEntryRule.h"
#include "support/WindowManagerChild.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

enum class FocusCame { Activation, Tab, Program, MessageBoxClosed };

// Windows with number boxes; the boxes are found by their kind (ui::isNumberEntry).
struct NumberWindowCase {
    const char* name;
    QStringList steps;
};

const NumberWindowCase NumberWindows[] = {
    {"mySettings", {"B_T_Wdsz"}},
    {"backupSettings", {"B_T_Bfpz"}},
    {"newCustomer", {"B_B_CustomerList", "SpBtAdd"}},
    {"newGoods", {"B_B_GoodsList", "SpBtAdd"}},
    {"barcodeScan", {"B_Y_NewShd", "N10"}},
    {"statementMail", {"B_Y_BillMxTj", "发送邮件"}},
};

void PrintTo(const NumberWindowCase& c, std::ostream* out) {
    *out << c.name;
}

const std::pair<const char*, FocusCame> FocusWays[] = {
    {"activation", FocusCame::Activation},
    {"tab", FocusCame::Tab},
    {"program", FocusCame::Program},
    {"messageBoxClosed", FocusCame::MessageBoxClosed},
};

using NumberBoxParam = std::tuple<NumberWindowCase, std::pair<const char*, FocusCame>>;

class NumberBoxFirstClick : public kvxtest::RunningProgram,
                            public ::testing::WithParamInterface<NumberBoxParam> {
protected:
    // The statement mail opens over a statement of the shop's notes.
    void SetUp() override {
        RunningProgram::SetUp();
        if (!HasFatalFailure())
            storeShopData();
    }
    static void activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000));
    }
    // Another window of the program takes the activation and closes; the window has it again.
    static void activateAgain(QWidget* window) {
        QDialog elsewhere(window);
        elsewhere.resize(160, 80);
        elsewhere.show();
        activate(&elsewhere);
        elsewhere.close();
        activate(window);
    }
    static void bringFocus(QWidget* window, QWidget* box, FocusCame way) {
        switch (way) {
        case FocusCame::Activation:
            box->setFocus();
            activateAgain(window);
            return;
        case FocusCame::Tab: {
            box->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return;
        }
        case FocusCame::Program:
            window->setFocus();
            box->setFocus();
            return;
        case FocusCame::MessageBoxClosed: {
            box->setFocus();
            QMessageBox message(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("已保存。"),
                                QMessageBox::Ok, window);
            QTimer::singleShot(0, &message, [&] {
                (void)QTest::qWaitForWindowActive(&message);
                message.accept();
            });
            message.exec();
            if (QGuiApplication::platformName() == QLatin1String("offscreen"))
                activateAgain(window); // as the window manager does
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000));
            return;
        }
        }
    }

    void visit(QWidget* window) {
        const auto& [c, way] = GetParam();
        activate(window);
        QList<QWidget*> boxes;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (ui::isNumberEntry(w))
                boxes << w;
        int tried = 0;
        for (QWidget* box : boxes) {
            if (!box->isVisible() || !box->isEnabled())
                continue;
            auto* number = qobject_cast<ui::NumberBox*>(box);
            QLineEdit* edit = number ? number->findChild<QLineEdit*>() : static_cast<QLineEdit*>(box);
            if (edit->isReadOnly())
                continue;
            ++tried;
            if (number)
                number->changeValue(3);
            else
                edit->setText(QStringLiteral("3"));
            bringFocus(window, box, way.second);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
            // Where a click places the caret after the number: typing there would join it.
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
            QTest::keyClicks(edit, QStringLiteral("2"));
            if (number) {
                number->interpretText();
                EXPECT_EQ(number->exactValue(), 2) << box->objectName().toStdString();
            } else {
                EXPECT_EQ(edit->text(), QStringLiteral("2")) << box->objectName().toStdString();
            }
        }
        EXPECT_GT(tried, 0);
        if (QLatin1String(c.name) == QLatin1String("mySettings")) {
            window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            WaitForWorkers();
            db::Connection data(folder.dataFile());
            EXPECT_EQ(
                data.scalar(QStringLiteral("select idlemin from aa_staff where staffid=?"), {CurrentStaffId})
                    .toInt(),
                2);
        }
    }
};

TEST_P(NumberBoxFirstClick, TakesTheTypedNumberInPlaceOfTheShownOne) {
    EXPECT_TRUE(reach(std::get<0>(GetParam()).steps, [this](QWidget* window) { visit(window); }));
}

TEST_P(NumberBoxFirstClick, TakesTheTypedNumberUnderAWindowManager) {
    KVX_UNDER_WINDOW_MANAGER();
    EXPECT_TRUE(reach(std::get<0>(GetParam()).steps, [this](QWidget* window) { visit(window); }));
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberBoxFirstClick,
                         ::testing::Combine(::testing::ValuesIn(NumberWindows),
                                            ::testing::ValuesIn(FocusWays)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).first;
                         });

} // namespace
