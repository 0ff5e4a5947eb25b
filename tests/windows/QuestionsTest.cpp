// The questions before a step that throws work away, as the real boxes show them on the real routes: Enter
// answers 否, and once answered the keyboard focus is back on the control that raised the question.
#include "RunningProgram.h"

#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "support/WindowManagerChild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

struct QuestionCase {
    const char* name;
    QStringList steps;   // from the main window to the window that asks
    const char* typed;   // typed into the editor's customer box first ("" nothing)
    const char* trigger; // the button, menu item or key that asks
    const char* question;
};

void PrintTo(const QuestionCase& c, std::ostream* out) {
    *out << c.name;
}

// The question a step raises as the real box shows it: its text and the caption of the button Enter
// presses; the box is then answered with the key (through the window system) or closed.
struct ShownQuestion {
    QString text;
    QString enterButton;
    bool focusInBox = false;
};

QString enterButtonOf(QMessageBox* box) {
    if (QAbstractButton* button = box->defaultButton())
        return button->text();
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->isDefault() || (button->hasFocus() && button->autoDefault()))
            return button->text();
    return {};
}

QWidget* focused() {
    return QApplication::focusWidget();
}

class Questions : public kvxtest::RunningProgram {
protected:
    void SetUp() override {
        RunningProgram::SetUp();
        if (!HasFatalFailure())
            storeShopData();
    }
    // Runs the step with the real message boxes; answers the first question with the key (xdotool's name)
    // and any later message with its escape button.
    ShownQuestion ask(QWidget* window, const QString& step, const QString& answerKey) {
        const ui::MessageHandler recorder = ui::setMessageHandler({});
        ShownQuestion shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow())
                return;
            if (shown.text.isEmpty()) {
                QTest::qWait(100); // the box takes the keyboard
                shown.text = box->text();
                shown.enterButton = enterButtonOf(box);
                shown.focusInBox = box->isAncestorOf(QApplication::focusWidget());
                if (!answerKey.isEmpty()) {
                    kvxtest::pressSystemKeys(answerKey);
                    return;
                }
            }
            box->done(0);
        });
        poll.start(30);
        perform(window, step);
        (void)QTest::qWaitFor([&] { return !shown.text.isEmpty(); }, 5000);
        (void)QTest::qWaitFor([&] { return !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                              5000);
        poll.stop();
        ui::setMessageHandler(recorder);
        return shown;
    }
    void typeCustomer(QWidget* window, const char* text) {
        if (!*text)
            return;
        auto* box = window->findChild<ui::PopupEdit*>(QStringLiteral("Box_Company"));
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::OtherFocusReason);
        box->setText(QString::fromUtf8(text));
        // On to the contact's box, as Enter takes a person there.
        if (auto* next = window->findChild<QWidget*>(QStringLiteral("Edit5")))
            next->setFocus(Qt::TabFocusReason);
    }
    // The typed text goes again, so that the editor closes without asking.
    void clearCustomer(QWidget* window) {
        if (auto* box = window->findChild<ui::PopupEdit*>(QStringLiteral("Box_Company")))
            box->setText({});
    }
};

class DiscardingQuestion : public Questions, public ::testing::WithParamInterface<QuestionCase> {};

// Enter on a question whose 是 throws work away or deletes answers 否.
TEST_P(DiscardingQuestion, hasNoAsItsDefaultButton) {
    KVX_UNDER_WINDOW_MANAGER();
    const QuestionCase& c = GetParam();
    ASSERT_TRUE(reach(c.steps, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        typeCustomer(window, c.typed);
        const ShownQuestion shown = ask(window, QString::fromLatin1(c.trigger), {});
        EXPECT_EQ(shown.text.toStdString(), c.question);
        EXPECT_EQ(shown.enterButton.toStdString(), "否(&N)");
        clearCustomer(window);
    }));
}

const QuestionCase DiscardingCases[] = {
    {"closeUnsavedNote",
     {"B_Y_NewShd"},
     "深圳市华南五金贸易有限公司",
     "key:Escape",
     "当前单据尚未保存，是否确定放弃并关闭？"},
    {"newNoteOverTyped", {"B_Y_NewShd"}, "深圳市华南五金贸易有限公司", "BitBtn4", "是否重新开单？"},
    {"tradeTemplate",
     {"B_Y_NewShd"},
     "深圳市华南五金贸易有限公司",
     "N21",
     "是否确定选择【医药行业】默认模板？"},
    {"customerDelete", {"B_B_CustomerList"}, "", "SpBtDelete", "是否确定删除？"},
    {"goodsDelete", {"B_B_GoodsList"}, "", "SpBtDelete", "是否确定删除？"},
    {"dictionaryDelete", {"B_B_BaseList"}, "", "SpBtDelete", "是否确定删除？"},
    {"departmentDelete", {"B_B_DepartmentList"}, "", "SpBtDelete", "是否确定删除？"},
    {"noteVoid", {"B_Y_BillCx"}, "", "N1", "是否确定作废单据？"},
    {"noteDelete", {"B_Y_BillCx"}, "", "SpBtDelete", "是否确定删除？"},
    {"printStyleDelete", {"B_T_Dypz"}, "", "BitBtn7", "是否确定删除？"},
    {"printStyleDefault", {"B_T_Dypz"}, "", "BitBtn9", "是否确定恢复默认样式？"},
    {"gridColumnsDefault", {"B_B_CustomerList", "N1"}, "", "SpeedButton7", "是否确定恢复默认列配置？"},
    {"backupLogDelete", {"B_T_Bfrz"}, "", "SpBtDel", "是否确定删除？备份文件将同时被删除，请慎重！"},
    {"systemLogDelete", {"B_S_SysLog"}, "", "SpBtDelete", "是否确定删除？"},
};

INSTANTIATE_TEST_SUITE_P(, DiscardingQuestion, ::testing::ValuesIn(DiscardingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FocusCase {
    const char* name;
    const char* command;  // the list
    QStringList answered; // steps whose question is answered 是 by keys
    bool editsByEnter;    // Enter on the row opens the row's editor (修改单据)
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

class FocusAfterQuestion : public Questions, public ::testing::WithParamInterface<FocusCase> {};

QString focusName(const QWidget* w) {
    return w ? QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + w->objectName()
             : QStringLiteral("nothing");
}

// Each question answered 是 by keys, and the row's editor closed again: the focus is back in the grid, on
// the row it was on.
TEST_P(FocusAfterQuestion, comesBackToTheGridsRow) {
    KVX_UNDER_WINDOW_MANAGER();
    const FocusCase& c = GetParam();
    ASSERT_TRUE(reach({QString::fromLatin1(c.command)}, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        auto* grid = window->findChild<ui::GridView*>(QStringLiteral("cxGDBTV_M"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(focused(), grid);
        const int row = grid->currentIndex().row();
        for (const QString& step : c.answered) {
            const ShownQuestion shown = ask(window, step, QStringLiteral("y"));
            EXPECT_TRUE(shown.focusInBox) << step.toStdString();
            ASSERT_TRUE(kvxtest::settled(window));
            EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == grid; }, 2000))
                << step.toStdString() << ": the focus is on " << focusName(focused()).toStdString();
            if (grid->model()->rowCount() > row)
                EXPECT_EQ(grid->currentIndex().row(), row) << step.toStdString();
        }
        if (!c.editsByEnter)
            return;
        grid->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(reach(window, {QStringLiteral("key:Return")}, [](QWidget*) {}));
        ASSERT_TRUE(kvxtest::settled(window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == grid; }, 3000))
            << "after 修改单据 the focus is on " << focusName(focused()).toStdString();
    }));
}

const FocusCase FocusCases[] = {
    {"noteVoidAndUnvoid", "B_Y_BillCx", {"menu:N1", "menu:N2"}, true},
    {"departmentDelete", "B_B_DepartmentList", {"menu:SpBtDeleteRow"}, false},
    {"dictionaryDelete", "B_B_BaseList", {"menu:SpBtDeleteRow"}, false},
};

INSTANTIATE_TEST_SUITE_P(, FocusAfterQuestion, ::testing::ValuesIn(FocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The industry template's question over typed rows, answered 是 by keys: the focus is back in the box
// that had it.
TEST_F(Questions, theFocusComesBackToTheEditorsBoxAfterTheTemplateQuestion) {
    KVX_UNDER_WINDOW_MANAGER();
    ASSERT_TRUE(reach({QStringLiteral("B_Y_NewShd")}, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        typeCustomer(window, "深圳市华南五金贸易有限公司");
        QWidget* before = focused();
        ASSERT_NE(before, nullptr);
        const ShownQuestion shown = ask(window, QStringLiteral("N21"), QStringLiteral("y"));
        EXPECT_EQ(shown.text, QStringLiteral("是否确定选择【医药行业】默认模板？"));
        ASSERT_TRUE(kvxtest::settled(window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == before; }, 3000))
            << "the focus is on " << focusName(focused()).toStdString();
        clearCustomer(window);
    }));
}

} // namespace
