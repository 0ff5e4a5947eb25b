#include "RunningProgram.h"
#include "WindowFit.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/ConnectionManager.h"
#include "platform/ui/UnsavedWork.h"
#include "program/ProgramCommands.h"
#include "shell/Clt_LoginUser.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/WaitLoading1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <optional>

namespace kvxtest {

namespace {

// The window the window manager holds active (its _NET_ACTIVE_WINDOW), or 0.
WId windowManagerActiveWindow() {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    xdotool.waitForFinished(3000);
    return xdotool.readAllStandardOutput().trimmed().toULongLong();
}

bool waitWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrm_WaitLoading1*>(w) && w->isVisible())
            return true;
    return false;
}

// The windows a person sees: shown top-level windows (pop-ups, tool tips and wait windows aside) and the
// main window's tab windows.
QList<QWidget*> openWindows(TFrm_Main* main) {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
            !qobject_cast<TFrm_WaitLoading1*>(w))
            windows << w;
    }
    if (main)
        windows << main->ChildWindows();
    return windows;
}

void closeWindow(QWidget* window) {
    QPointer<QWidget> w(window);
    const auto close = [&w] {
        if (auto* dialog = qobject_cast<QDialog*>(w.data()))
            dialog->reject();
        else if (w)
            w->close();
    };
    close();
    // A window that kept its typed work (its question answered 否) goes once the walk lets the work go: 是 to
    // a question that would throw it away, 否 to one that offers to save it.
    if (w && w->isVisible() && !ui::windowsWithUnsavedWork().isEmpty()) {
        const ui::MessageHandler previous = ui::setMessageHandler([](const ui::MessageRequest& request) {
            return request.noByDefault ? ui::MessageAnswer::Yes : ui::MessageAnswer::No;
        });
        close();
        ui::setMessageHandler(previous);
    }
    (void)QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 2000);
    // The lock window is left only by logging in again.
    if (auto* login = qobject_cast<TFrm_Clt_LoginUser*>(w.data()); login && login->isVisible())
        LoginDriver::typeAndLogIn(*login, QStringLiteral("管理员"), {});
}

} // namespace

bool settled(QWidget* window) {
    QPointer<QWidget> w(window);
    const bool ready = QTest::qWaitFor(
        [&] {
            return w && w->isVisible() && w->isEnabled() && RunningWorkerCount() == 0 && !waitWindowShown();
        },
        10000);
    QTest::qWait(50); // queued layouts and hand-backs
    return ready && w;
}

bool keysReach(QWidget* window) {
    window = window->window();
    // Qt counts a dialog active while its owner is (QWindow::isActive follows the transient parent), so
    // the application's active window is asked, and the window manager's.
    return QTest::qWaitFor(
        [&] {
            return QApplication::activeWindow() == window &&
                   (QGuiApplication::platformName() != QLatin1String("xcb") ||
                    windowManagerActiveWindow() == window->winId());
        },
        5000);
}

namespace {

// Waits until the keys pressed through the window system reach the window they are meant for. On a busy
// machine the window manager makes a window active a moment after it shows, or after Qt hears of it; a key
// pressed before would go to the window before, and one pressed into a window a modal dialog blocks is
// dropped.
void awaitKeyTarget() {
    QWidget* target = QApplication::activeModalWidget();
    if (!target || !target->isVisible())
        target = QApplication::activeWindow();
    if (target)
        (void)keysReach(target);
}

bool runXdotool(const QStringList& args, int settleMs) {
    awaitKeyTarget();
    const bool sent = QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    QTest::qWait(settleMs); // the server's events reach the program
    return sent;
}

} // namespace

bool pressSystemKeys(const QString& keys) {
    return runXdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}, 60);
}

bool typeSystemText(const QString& text) {
    return runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}, 150);
}

QString enterButtonOf(QMessageBox* box) {
    if (QAbstractButton* button = box->defaultButton())
        return button->text();
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->isDefault() || (button->hasFocus() && button->autoDefault()))
            return button->text();
    return {};
}

QRect WindowSystemPlace(const QWidget* window) {
    // xwininfo's absolute corner (xdotool's getwindowgeometry adds the window's place inside the window
    // manager's frame to it once more).
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    xwininfo.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    const auto number = [&](const char* field) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(field) + QStringLiteral(":\\s+(-?\\d+)")).match(out);
        return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
    };
    const auto x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
    const auto width = number("Width"), height = number("Height");
    if (!x || !y || !width || !height)
        return {};
    return {*x, *y, *width, *height};
}

void RunningProgram::SetUp() {
    ASSERT_TRUE(runtime.isReady());
    RegisterProgramCommands();
    // The windows the start shows after the login (the company information of a fresh folder) are looked
    // at and closed.
    QTimer startWindows;
    QObject::connect(&startWindows, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || qobject_cast<TFrm_Clt_LoginUser*>(dialog) || !dialog->isEnabled() ||
            RunningWorkerCount() > 0)
            return;
        startWindows.stop();
        if (settled(dialog) && onStartWindow)
            onStartWindow(dialog);
        dialog->reject();
        startWindows.start(20);
    });
    startWindows.start(20);
    main = StartProgram(folder.path());
    startWindows.stop();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitForWorkers());
    login.stop();
    // A maximised main window below a window manager's title bar.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    main->showNormal();
    main->setGeometry(screen.marginsRemoved(WindowFrame));
    ASSERT_TRUE(settled(main));
}

void RunningProgram::TearDown() {
    WaitForWorkers();
    ShutdownProgram();
}

void RunningProgram::storeShopData() {
    db::PooledConnection c = ConnectionPool->open(DataPoolName);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    c->execute("insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,disc,useprice,"
               "useflag) values(1,'KH0001','深圳市华南五金贸易有限公司','SZSHNWJMYYXGS','王经理',"
               "'0755-12345678','深圳市宝安区西乡街道',1,0,0)");
    c->execute("insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price,useflag) "
               "values(1,'CP0001','不锈钢六角螺丝','BXGLJLS','M8x30','个',0.35,0),"
               "(2,'CP0002','镀锌平垫片','DXPDP','M8','个',0.05,0)");
    c->execute("insert into ss_sale(saleid,billcode,billdate,billsource,billtype,billstate,op_name,companyid,"
               "kh_name,linkman,phone,adr,totalqty,totalamt,printqty) values(1,?,?,0,0,0,'管理员',1,"
               "'深圳市华南五金贸易有限公司','王经理','0755-12345678','深圳市宝安区西乡街道',300,45,0)",
               {QStringLiteral("SH") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                    QStringLiteral("0001"),
                today});
    c->execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,unit_name,"
               "qty,price,disc,amt) values(1,1,1,'CP0001','不锈钢六角螺丝','M8x30','个',100,0.35,1,35),"
               "(2,1,2,'CP0002','镀锌平垫片','M8','个',200,0.05,1,10)");
    c->execute("insert into aa_department(departmentid,name,namecode,controller,billmark,remark,useflag) "
               "values(1,'销售部','XSB','王经理','','',0)");
    c->execute(
        "insert into aa_carea(careaid,name,namecode,defaultflag,useflag) values(1,'宝安区','BAQ',0,0)");
    c->execute("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) values(1,'手动备份',?,?,"
               "'管理员')",
               {today + QStringLiteral(" 09:00:00"), folder.path() + QStringLiteral("/backup.zip")});
    c->execute(
        "insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) values(1,'管理员',?,"
        "'【新增】单据',?,1,0)",
        {today + QStringLiteral(" 09:00:00"), QStringLiteral("SH") +
                                                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                                  QStringLiteral("0001")});
    for (const char* table : {"aa_company", "aa_goods", "ss_sale", "ss_saledetail", "aa_department",
                              "aa_carea", "xt_baklog", "xt_log"})
        c->execute("insert into xt_tablekey(tablename,maxkey) values(?,2) on conflict(tablename) do update "
                   "set maxkey=max(maxkey,2)",
                   {QString::fromLatin1(table)});
}

void RunningProgram::logIn(TFrm_Clt_LoginUser& dialog) {
    if (onLoginWindow)
        onLoginWindow(&dialog);
    LoginDriver::typeAndLogIn(dialog, QStringLiteral("管理员"), {});
}

void RunningProgram::perform(QWidget* window, const QString& step) {
    if (step.startsWith(QLatin1String("key:"))) {
        EXPECT_TRUE(pressSystemKeys(step.mid(4))) << step.toStdString();
        return;
    }
    if (step.startsWith(QLatin1String("menu:"))) {
        EXPECT_TRUE(pressSystemKeys(QStringLiteral("Menu"))) << step.toStdString();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* item = menu ? menu->findChild<QAction*>(step.mid(5)) : nullptr;
        if (!item)
            for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                if (action->objectName() == step.mid(5))
                    item = action;
        if (!item) {
            ADD_FAILURE() << "no row menu with " << step.toStdString();
            if (menu)
                menu->close();
            return;
        }
        menu->setActiveAction(item);
        EXPECT_TRUE(pressSystemKeys(QStringLiteral("Return"))) << step.toStdString();
        return;
    }
    if (FindMainCommand(step)) {
        EXPECT_TRUE(RunMainCommand(*main, step)) << step.toStdString();
        return;
    }
    for (QObject* o : window->findChildren<QObject*>(step)) {
        if (auto* button = qobject_cast<QAbstractButton*>(o)) {
            EXPECT_TRUE(button->isVisible() && button->isEnabled()) << step.toStdString();
            button->click();
            return;
        }
        if (auto* action = qobject_cast<QAction*>(o)) {
            EXPECT_TRUE(action->isEnabled()) << step.toStdString();
            action->trigger();
            return;
        }
        if (auto* widget = qobject_cast<QWidget*>(o); widget && widget->isVisible()) {
            QTest::mouseClick(widget, Qt::LeftButton);
            return;
        }
    }
    // A menu item without a name, by its caption.
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == step) {
            EXPECT_TRUE(action->isEnabled()) << step.toStdString();
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no button or menu item " << step.toStdString() << " in "
                  << window->objectName().toStdString();
}

bool RunningProgram::reach(const QStringList& steps, const std::function<void(QWidget*)>& visit) {
    return reachFrom(main, steps, 0, visit);
}

bool RunningProgram::reachFrom(QWidget* window, const QStringList& steps, int next,
                               const std::function<void(QWidget*)>& visit) {
    if (next == steps.size()) {
        visit(window);
        return true;
    }
    const QList<QWidget*> before = openWindows(main);
    bool found = false;
    bool reached = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : openWindows(main)) {
            if (before.contains(w))
                continue;
            poll.stop();
            found = true;
            QPointer<QWidget> opened(w);
            if (settled(w))
                reached = reachFrom(w, steps, next + 1, visit);
            if (opened)
                closeWindow(opened);
            return;
        }
    });
    poll.start(20);
    perform(window, steps[next]);
    // A tab window: the poll finds it after the step returned.
    (void)QTest::qWaitFor([&] { return found; }, 10000);
    poll.stop();
    if (!found)
        ADD_FAILURE() << "the step " << steps[next].toStdString() << " opened no window";
    return reached;
}

} // namespace kvxtest
