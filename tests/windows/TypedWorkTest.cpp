// Typed work is never thrown away on the way out: every route that ends a window holding typed, unsaved
// work (its Esc, its own exit button, its close box or tab, 全部关闭, 退出系统 from the menu or the ribbon,
// the main window's close, the lock's 取消) asks the window's own question first, with "否" its default, and
// a "否" keeps the work and the program running; a window with nothing typed goes as before. Every window a
// person opens holds no typed work yet, and none of its boxes keeps Tab as a character of its text.
#include "EveryWindow.h"
#include "RunningProgram.h"

#include "core/MyAnonymousProcedure.h"
#include "platform/db/ConnectionManager.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/ui/GridView.h"
#include "platform/ui/UnsavedWork.h"
#include "shell/Clt_LoginUser.h"
#include "shell/LoginLinkSetup.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "support/WindowManagerChild.h"

#include "core/AppGlobals.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

using ui::MessageAnswer;

const QString ExitQuestion = QStringLiteral("是否确定退出系统？");
const QString NoteQuestion = QStringLiteral("当前单据尚未保存，是否确定放弃并关闭？");
const QString DataQuestion = QStringLiteral("当前数据尚未保存，是否确定放弃？");
const QString SettingsQuestion = QStringLiteral("当前设置尚未保存，是否确定放弃？");

// --- every window as it opens ---

class OpenedWindow : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override {
        QStringList keepsTab;
        for (QWidget* box : window->window()->findChildren<QWidget*>()) {
            const auto* plain = qobject_cast<QPlainTextEdit*>(box);
            const auto* rich = qobject_cast<QTextEdit*>(box);
            if ((plain && !plain->isReadOnly() && !plain->tabChangesFocus()) ||
                (rich && !rich->isReadOnly() && !rich->tabChangesFocus()))
                keepsTab << box->objectName() + QStringLiteral("(") + box->metaObject()->className() +
                                QStringLiteral(")");
        }
        EXPECT_TRUE(keepsTab.isEmpty()) << keepsTab.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(ui::windowsWithUnsavedWork().isEmpty()) << "a window just opened holds typed work";
    }
};

TEST_P(OpenedWindow, holdsNoTypedWorkAndNoBoxKeepsTab) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, OpenedWindow, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the windows that hold typed work, under every route that ends them ---

struct TypedWindow {
    const char* name;
    QStringList steps;  // from the main window
    const char* box;    // typed into: a line or memo box, a grid (its first cell that takes input), or
                        // "page" (the designer's page set-up)
    const char* cancel; // its own exit button or command
    QString question;   // as it asks
    bool tab = false;   // a tab window of the main window; else a modal dialog
    QString typed = QStringLiteral("新的名称");
    // The answer that keeps the work: 否, or 取消 where the question offers to save it.
    MessageAnswer keeps = MessageAnswer::No;
};

const TypedWindow TypedWindows[] = {
    {"newNote", {"B_Y_NewShd"}, "Box_Company", "BitBtn3", NoteQuestion, true},
    {"noteEdit", {"B_Y_BillCx", "N8"}, "Edit5", "BitBtn3", NoteQuestion},
    {"goods", {"B_B_GoodsList", "SpBtAdd"}, "Edit1", "BitBtn3", DataQuestion},
    {"customer", {"B_B_CustomerList", "SpBtEdit"}, "Edit1", "BitBtn3", DataQuestion},
    {"staff", {"B_B_StaffList", "SpBtEdit"}, "Edit1", "BitBtn3", DataQuestion},
    {"department", {"B_B_DepartmentList", "SpBtAdd"}, "Edit1", "BitBtn3", DataQuestion},
    {"dictionaryEntry", {"B_B_BaseList", "SpBtAdd"}, "Edit1", "BitBtn3", DataQuestion},
    {"systemSettings", {"B_S_SysSet"}, "cxGrid1DBTableView1", "BitBtn1", SettingsQuestion},
    {"mySettings", {"B_T_Wdsz"}, "Edit1", "BitBtn2", SettingsQuestion, false, QStringLiteral("15")},
    {"backupSettings",
     {"B_T_Bfpz"},
     "Edit1",
     "BitBtn2",
     SettingsQuestion,
     false,
     QStringLiteral("smtp.example.com")},
    {"companyInformation",
     {"B_S_ConCfg"},
     "Memo1",
     "BitBtn1",
     QStringLiteral("公司信息尚未保存，是否确定放弃？")},
    {"printStyle",
     {"B_T_Dypz", "BitBtn2"},
     "Edit1",
     "取消(&C)",
     QStringLiteral("当前样式尚未保存，是否确定放弃？")},
    {"designer",
     {"B_T_Dypz", "BitBtn1"},
     "page",
     "关闭",
     QStringLiteral("是否保存修改？"),
     false,
     {},
     MessageAnswer::Cancel},
};

enum class Route { Escape, OwnExit, CloseBox, CloseAll, ExitMenu, ExitRibbon, MainClose, Lock };

const char* RouteName(Route r) {
    static const char* const names[] = {"Escape",   "OwnExit",    "CloseBox",  "CloseAll",
                                        "ExitMenu", "ExitRibbon", "MainClose", "Lock"};
    return names[int(r)];
}

// The routes that end the program (asking the windows first).
bool EndsTheProgram(Route r) {
    return r == Route::ExitMenu || r == Route::ExitRibbon || r == Route::MainClose || r == Route::Lock;
}

struct TypedCase {
    TypedWindow window;
    Route route;
    bool typed;
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.window.name << "_" << RouteName(c.route) << (c.typed ? "_typed" : "_untyped");
}

std::vector<TypedCase> TypedCases() {
    std::vector<TypedCase> cases;
    for (const TypedWindow& w : TypedWindows) {
        // A modal dialog keeps the main window's commands out of reach; the idle lock still comes.
        const std::vector<Route> routes =
            w.tab ? std::vector<Route>{Route::Escape,   Route::OwnExit,    Route::CloseBox,  Route::CloseAll,
                                       Route::ExitMenu, Route::ExitRibbon, Route::MainClose, Route::Lock}
                  : std::vector<Route>{Route::Escape, Route::OwnExit, Route::CloseBox, Route::Lock};
        for (Route r : routes)
            for (bool typed : {true, false})
                cases.push_back({w, r, typed});
    }
    return cases;
}

QString SetText(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setFocus(Qt::OtherFocusReason);
        line->setText(text);
        // Leaving the box is what a header box of the note takes its text at.
        line->clearFocus();
        return {};
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
        memo->setPlainText(text);
        return {};
    }
    return QStringLiteral("no box to type into");
}

// Types into the case's box as an operator would; "" or what went wrong.
QString TypeInto(QWidget* window, const char* boxName, const QString& text = QStringLiteral("新的名称")) {
    if (QLatin1String(boxName) == QLatin1String("page")) {
        auto* designer = qobject_cast<report::designer::DesignerWindow*>(window);
        if (!designer)
            return QStringLiteral("no designer");
        auto page = report::designer::PageProperties::of(designer->document().page());
        page.margins.setLeft(page.margins.left() + 5);
        designer->applyPageSetup(page);
        return {};
    }
    auto* box = window->findChild<QWidget*>(QLatin1String(boxName));
    if (auto* grid = qobject_cast<ui::GridView*>(box)) {
        QAbstractItemModel* model = grid->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                if ((model->flags(cell) & Qt::ItemIsEditable) &&
                    model->setData(cell, model->data(cell, Qt::EditRole).toString() + QStringLiteral("1")))
                    return {};
            }
        return QStringLiteral("no cell takes input");
    }
    return box ? SetText(box, text) : QStringLiteral("no box ") + QLatin1String(boxName);
}

class TypedWork : public kvxtest::RunningProgram {
protected:
    void SetUp() override {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        storeShopData();
        m_storedBackups = storedBackups();
    }
    // The backups made since the test began.
    int backups() { return storedBackups() - m_storedBackups; }
    int storedBackups() {
        db::PooledConnection c = ConnectionPool->open(DataPoolName);
        return c->scalar(QStringLiteral("select count(*) from xt_baklog")).toInt();
    }
    int m_storedBackups = 0;
    // The questions asked, in order.
    QStringList asked() const { return messages.texts(); }
};

class TypedWorkRoute : public TypedWork, public ::testing::WithParamInterface<TypedCase> {
protected:
    // Ends the window by the route.
    void end(QWidget* window, Route route) {
        const TypedWindow& w = GetParam().window;
        switch (route) {
        case Route::Escape:
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
            break;
        case Route::OwnExit:
            if (auto* designer = qobject_cast<report::designer::DesignerWindow*>(window)) {
                designer->action(QString::fromUtf8(w.cancel))->trigger();
                break;
            }
            // By its name, else by its caption.
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                if (button->text() == QString::fromUtf8(w.cancel)) {
                    button->click();
                    return;
                }
            perform(window, QString::fromUtf8(w.cancel));
            break;
        case Route::CloseBox:
            if (auto* tab = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                tab->close(); // the tab's close button
            else
                window->close();
            break;
        case Route::CloseAll:
            messages.queueAnswer(MessageAnswer::Yes); // "是否确定全部关闭当前子窗口？"
            if (GetParam().typed)
                messages.queueAnswer(GetParam().window.keeps);
            RunMainCommand(*main, QStringLiteral("B_C_Qbgb"));
            break;
        case Route::ExitMenu:
            main->CommandAction(QStringLiteral("B_S_Close2"))->trigger();
            break;
        case Route::ExitRibbon:
            RunMainCommand(*main, QStringLiteral("B_B_Close1"));
            break;
        case Route::MainClose:
            main->close();
            break;
        case Route::Lock: {
            // The lock's 取消; a lock that stays is left by logging in again.
            kvxtest::LoginDriver lock([this](TFrm_Clt_LoginUser& d) {
                d.BitBtn2->click();
                lockStayed = d.isVisible();
                if (lockStayed)
                    kvxtest::LoginDriver::typeAndLogIn(d, QStringLiteral("管理员"), {});
            });
            RunMainCommand(*main, QStringLiteral("B_S_Lock"));
            break;
        }
        }
        QTest::qWait(50);
        // A lock left by logging in reloads the main window's settings.
        (void)kvxtest::waitForWorkers();
    }
    bool lockStayed = false;
};

TEST_P(TypedWorkRoute, asksWithNoAsTheDefaultAndNoKeepsTheWork) {
    const TypedCase& c = GetParam();
    ASSERT_TRUE(reach(c.window.steps, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        if (c.typed)
            ASSERT_EQ(TypeInto(window, c.window.box, c.window.typed).toStdString(), "");
        messages.clear();
        if (c.typed && c.route != Route::CloseAll)
            messages.queueAnswer(c.window.keeps);
        QPointer<QWidget> kept(window);
        end(window, c.route);
        const QStringList questions = asked();
        const QString windowQuestion = c.route == Route::CloseAll ? questions.value(1) : questions.value(0);
        if (c.typed) {
            EXPECT_EQ(windowQuestion.toStdString(), c.window.question.toStdString());
            // Each question that throws the work away has 否 as its default; the designer's offers to save.
            for (const ui::MessageRequest& r : messages.requests())
                if (r.text == c.window.question)
                    EXPECT_EQ(r.noByDefault, c.window.keeps == MessageAnswer::No);
            EXPECT_TRUE(kept && kept->isVisible()) << "the window went";
            EXPECT_FALSE(questions.contains(ExitQuestion)) << "a 否 went on to the exit question";
            EXPECT_FALSE(ui::windowsWithUnsavedWork().isEmpty()) << "the typed work went";
        } else {
            EXPECT_FALSE(questions.contains(c.window.question)) << "asked over nothing typed";
            if (EndsTheProgram(c.route))
                EXPECT_EQ(questions.value(0), ExitQuestion);
            else
                EXPECT_TRUE(!kept || !kept->isVisible()) << "the window stayed";
        }
        if (c.route == Route::Lock)
            EXPECT_TRUE(lockStayed);
        EXPECT_EQ(backups(), 0) << "the program went on to its exit";
    }));
}

INSTANTIATE_TEST_SUITE_P(, TypedWorkRoute, ::testing::ValuesIn(TypedCases()), [](const auto& info) {
    const TypedCase& c = info.param;
    return std::string(c.window.name) + "_" + RouteName(c.route) + (c.typed ? "_typed" : "_untyped");
});

// 是 to the window's question, then to the exit question, ends the program with one exit backup.
TEST_F(TypedWork, yesToEveryQuestionEndsTheProgramWithOneExitBackup) {
    ASSERT_TRUE(reach({"B_Y_NewShd"}, [&](QWidget* note) {
        ASSERT_EQ(TypeInto(note, "Box_Company").toStdString(), "");
        messages.clear();
        messages.queueAnswer(MessageAnswer::Yes);
        messages.queueAnswer(MessageAnswer::Yes);
        main->close();
        ASSERT_TRUE(kvxtest::waitForWorkers());
        EXPECT_EQ(asked(), (QStringList{NoteQuestion, ExitQuestion}));
        EXPECT_EQ(backups(), 1);
        main->close(); // once the exit runs, nothing asks again
        RunMainCommand(*main, QStringLiteral("B_S_Close2"));
        ASSERT_TRUE(kvxtest::waitForWorkers());
        EXPECT_EQ(asked().size(), 2);
        EXPECT_EQ(backups(), 1);
    }));
}

// Two windows with typed work: each asks in turn, the dialog in front first; a 否 at the second ends the
// leaving there, with the first one's work still kept.
TEST_F(TypedWork, everyWindowWithTypedWorkAsksAndANoAtAnyKeepsTheProgram) {
    ASSERT_TRUE(reach({"B_Y_NewShd"}, [&](QWidget* note) {
        ASSERT_EQ(TypeInto(note, "Box_Company").toStdString(), "");
        ASSERT_TRUE(reach(main, {"B_B_CustomerList", "SpBtAdd"}, [&](QWidget* customer) {
            ASSERT_EQ(TypeInto(customer, "Edit1").toStdString(), "");
            messages.clear();
            messages.queueAnswer(MessageAnswer::Yes);
            messages.queueAnswer(MessageAnswer::No);
            kvxtest::LoginDriver lock([](TFrm_Clt_LoginUser& d) {
                d.BitBtn2->click();
                if (d.isVisible())
                    kvxtest::LoginDriver::typeAndLogIn(d, QStringLiteral("管理员"), {});
            });
            RunMainCommand(*main, QStringLiteral("B_S_Lock"));
            EXPECT_EQ(asked(), (QStringList{DataQuestion, NoteQuestion}));
            EXPECT_EQ(ui::windowsWithUnsavedWork().size(), 2);
            EXPECT_EQ(backups(), 0);
        }));
    }));
}

// The idle lock comes by itself over a typed note: its 取消 asks the note's question, and 否 keeps the note
// with the lock up, which is left by logging in again.
TEST_F(TypedWork, theIdleLockCancelledAsksAboutTheTypedNote) {
    ASSERT_TRUE(reach({"B_Y_NewShd"}, [&](QWidget* note) {
        ASSERT_EQ(TypeInto(note, "Box_Company").toStdString(), "");
        messages.clear();
        bool lockStayed = false;
        kvxtest::LoginDriver lock([&](TFrm_Clt_LoginUser& d) {
            d.BitBtn2->click();
            lockStayed = d.isVisible();
            if (lockStayed)
                kvxtest::LoginDriver::typeAndLogIn(d, QStringLiteral("管理员"), {});
        });
        const int minutes = std::exchange(IdleLockMinutes, 1);
        SetIdleSource([] { return qint64(3600000); });
        main->LockTMTimer();
        SetIdleSource({});
        IdleLockMinutes = minutes;
        ASSERT_TRUE(kvxtest::waitForWorkers());
        EXPECT_EQ(lock.dialogsSeen(), 1);
        EXPECT_EQ(asked(), QStringList{NoteQuestion});
        EXPECT_TRUE(lockStayed);
        EXPECT_FALSE(ui::windowsWithUnsavedWork().isEmpty());
        EXPECT_EQ(backups(), 0);
    }));
}

// --- the main routes as a person takes them, with real keys under a window manager ---

struct ShownBox {
    QString text;
    QString enterButton;
};

class TypedWorkKeys : public TypedWork {
protected:
    // Runs the step with the real boxes and the real lock window: each box shown is answered with the next
    // key (xdotool's name); the lock window is cancelled with Escape and, when it stays, logged in again.
    QList<ShownBox> answer(QWidget* window, const QString& step, QStringList keys) {
        const ui::MessageHandler recorder = ui::setMessageHandler({});
        QList<ShownBox> shown;
        QPointer<QWidget> answered;
        bool lockCancelled = false;
        // A key is pressed from a pass of its own: the box or question it brings runs its own event loop,
        // in which the poll goes on.
        const auto press = [](const QString& key) {
            QTimer::singleShot(0, [key] { kvxtest::pressSystemKeys(key); });
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == answered)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (!box->isActiveWindow())
                    return;
                QTest::qWait(100); // the box takes the keyboard
                shown.append({box->text(), kvxtest::enterButtonOf(box)});
                answered = box;
                if (keys.isEmpty())
                    box->done(0);
                else
                    press(keys.takeFirst());
                return;
            }
            // The lock is cancelled once; when it stays after its questions, it is left by logging in.
            auto* lock = qobject_cast<TFrm_Clt_LoginUser*>(modal);
            if (!lock || !lock->isEnabled())
                return;
            if (!lockCancelled) {
                lock->activateWindow();
                if (!kvxtest::keysReach(lock))
                    return;
                lockCancelled = true;
                press(QStringLiteral("Escape"));
            } else if (!shown.isEmpty() && keys.isEmpty()) {
                answered = lock;
                kvxtest::LoginDriver::typeAndLogIn(*lock, QStringLiteral("管理员"), {});
            }
        });
        poll.start(30);
        perform(window, step);
        // The window system may bring the key's question a moment later, and activate it later still on a
        // busy machine.
        (void)QTest::qWaitFor([&] { return !shown.isEmpty(); }, 20000);
        // Then until no question and no lock is up (the window typed into may be a modal dialog).
        (void)QTest::qWaitFor(
            [&] {
                QWidget* modal = QApplication::activeModalWidget();
                return !qobject_cast<QMessageBox*>(modal) && !qobject_cast<TFrm_Clt_LoginUser*>(modal) &&
                       RunningWorkerCount() == 0;
            },
            8000);
        poll.stop();
        // Nothing is left open when a step went otherwise than the test expects.
        if (auto* lock = qobject_cast<TFrm_Clt_LoginUser*>(QApplication::activeModalWidget()))
            kvxtest::LoginDriver::typeAndLogIn(*lock, QStringLiteral("管理员"), {});
        ui::setMessageHandler(recorder);
        return shown;
    }
    void typeCustomer(QWidget* note) {
        QApplication::setActiveWindow(note->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(note->window()));
        ASSERT_EQ(TypeInto(note, "Box_Company").toStdString(), "");
        if (auto* next = note->findChild<QWidget*>(QStringLiteral("Edit5")))
            next->setFocus(Qt::TabFocusReason);
    }
};

struct KeyRoute {
    const char* name;
    QStringList steps; // the window typed into
    const char* box;
    const char* key; // that ends it
    QString question;
};

void PrintTo(const KeyRoute& c, std::ostream* out) {
    *out << c.name;
}

class TypedWorkKeyRoute : public TypedWorkKeys, public ::testing::WithParamInterface<KeyRoute> {};

// The question shows with 否 on Enter; Enter keeps the work, and the program running without its exit.
TEST_P(TypedWorkKeyRoute, enterKeepsTheWorkAndTheProgram) {
    KVX_UNDER_WINDOW_MANAGER();
    const KeyRoute& c = GetParam();
    ASSERT_TRUE(reach(c.steps, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        ASSERT_EQ(TypeInto(window, c.box).toStdString(), "");
        if (auto* next = window->findChild<QWidget*>(QStringLiteral("Edit5")))
            next->setFocus(Qt::TabFocusReason);
        QPointer<QWidget> kept(window);
        const QList<ShownBox> shown =
            answer(window, QStringLiteral("key:") + QLatin1String(c.key), {QStringLiteral("Return")});
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text.toStdString(), c.question.toStdString());
        EXPECT_EQ(shown[0].enterButton.toStdString(), "否(&N)");
        EXPECT_TRUE(kept && kept->isVisible());
        EXPECT_FALSE(ui::windowsWithUnsavedWork().isEmpty());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(backups(), 0);
    }));
}

const KeyRoute KeyRoutes[] = {
    {"noteAltF4", {"B_Y_NewShd"}, "Box_Company", "alt+F4", NoteQuestion},
    {"noteLockCancelled", {"B_Y_NewShd"}, "Box_Company", "F12", NoteQuestion},
    {"noteEscape", {"B_Y_NewShd"}, "Box_Company", "Escape", NoteQuestion},
    {"customerEscape", {"B_B_CustomerList", "SpBtEdit"}, "Edit1", "Escape", DataQuestion},
    {"companyInformationAltF4",
     {"B_S_ConCfg"},
     "Memo1",
     "alt+F4",
     QStringLiteral("公司信息尚未保存，是否确定放弃？")},
};

INSTANTIATE_TEST_SUITE_P(, TypedWorkKeyRoute, ::testing::ValuesIn(KeyRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// 是 by its key to the note's question and to the exit question ends the program, with one exit backup.
TEST_F(TypedWorkKeys, yesByKeyToBothQuestionsEndsTheProgramOnce) {
    KVX_UNDER_WINDOW_MANAGER();
    ASSERT_TRUE(reach({"B_Y_NewShd"}, [&](QWidget* note) {
        typeCustomer(note);
        const QList<ShownBox> shown =
            answer(note, QStringLiteral("key:alt+F4"), {QStringLiteral("y"), QStringLiteral("y")});
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].text, NoteQuestion);
        EXPECT_EQ(shown[0].enterButton.toStdString(), "否(&N)");
        EXPECT_EQ(shown[1].text, ExitQuestion);
        ASSERT_TRUE(kvxtest::waitForWorkers());
        EXPECT_EQ(backups(), 1);
    }));
}

// A newcomer tabbing from the company profile towards 保存 stores no tab.
TEST_F(TypedWorkKeys, tabLeavesTheCompanyProfileWithoutTypingIt) {
    KVX_UNDER_WINDOW_MANAGER();
    ASSERT_TRUE(reach({"B_S_ConCfg"}, [&](QWidget* dialog) {
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        ASSERT_NE(memo, nullptr);
        memo->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(kvxtest::pressSystemKeys(QStringLiteral("Tab")));
        EXPECT_FALSE(memo->toPlainText().contains(QLatin1Char('\t')));
        EXPECT_FALSE(memo->hasFocus());
    }));
}

} // namespace
