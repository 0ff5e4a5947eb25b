// The questions before a step that throws work away, as the real boxes show them on the real routes: Enter
// answers 否, and once answered by keys (是 or 否, also where 是 then reloads the list or the editor behind a
// wait) the keyboard focus is back on the control that raised the question, on its row.
#include "RunningProgram.h"

#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "support/WindowManagerChild.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "note/NoteState.h"
#include "platform/db/ConnectionManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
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
        QPointer<QMessageBox> answered; // left to the key's (animated) click
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow() || box == answered)
                return;
            if (shown.text.isEmpty()) {
                QTest::qWait(100); // the box takes the keyboard
                shown.text = box->text();
                shown.enterButton = kvxtest::enterButtonOf(box);
                shown.focusInBox = box->isAncestorOf(QApplication::focusWidget());
                if (!answerKey.isEmpty()) {
                    answered = box;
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

// The control that raised a question or opened a window, and the cell it was on.
struct FocusCase {
    const char* name;
    const char* command; // the window
    const char* grid;    // its grid that has the focus, and the current cell there, reached by keys
    int row;
    int column;
    struct {
        const char* step;     // that asks, or opens a window
        const char* answer;   // xdotool's key that answers the question, "" where none is asked
        const char* question; // as the box shows it
        const char* closeKey; // closes the window the step opens, "" where none opens
    } route;
    int rowAfter; // the grid's current row after (the nearest one where the row went)
    struct {
        const char* query; // of the stored data after, "" none
        int expected;
    } outcome;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

QString focusName(const QWidget* w) {
    return w ? QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + w->objectName()
             : QStringLiteral("nothing");
}

class FocusAfterQuestion : public Questions, public ::testing::WithParamInterface<FocusCase> {
protected:
    void SetUp() override {
        Questions::SetUp();
        if (!HasFatalFailure())
            storeMoreRows();
    }
    // Five notes (the list shows the newest first: the 4th voided, the 2nd printed, the first two with rows),
    // three customers, three goods, three departments, three areas and three lines of the log.
    void storeMoreRows() {
        db::PooledConnection c = ConnectionPool->open(DataPoolName);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString code = QStringLiteral("SH") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        for (int id = 2; id <= 5; ++id)
            c->execute(
                "insert into ss_sale(saleid,billcode,billdate,billsource,billtype,billstate,op_name,"
                "companyid,kh_name,linkman,phone,adr,totalqty,totalamt,printqty) values(?,?,?,0,0,?,"
                "'管理员',1,'深圳市华南五金贸易有限公司','王经理','0755-12345678','深圳市宝安区西乡街道',"
                "10,3.5,?)",
                {id, code + QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')), today,
                 id == 4 ? int(NoteState::Voided) : int(NoteState::Normal), id == 2 ? 1 : 0});
        c->execute(
            "insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,unit_name,"
            "qty,price,disc,amt) values(3,2,1,'CP0001','不锈钢六角螺丝','M8x30','个',10,0.35,1,3.5)");
        c->execute(
            "insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,disc,useprice,"
            "useflag) values(2,'KH0002','广州市天河建材有限公司','GZSTHJCYXGS','李经理','020-1234567','',1,"
            "0,0),(3,'KH0003','东莞市长安电子有限公司','DGSCADZYXGS','陈经理','0769-1234567','',1,0,0)");
        c->execute("insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price,useflag) "
                   "values(3,'CP0003','内六角扳手','NLJBS','6mm','把',4.5,0)");
        c->execute("insert into aa_department(departmentid,name,namecode,controller,billmark,remark,useflag) "
                   "values(2,'采购部','CGB','','','',0),(3,'财务部','CWB','','','',0)");
        c->execute(
            "insert into aa_carea(careaid,name,namecode,defaultflag,useflag) values(2,'南山区','NSQ',0,0),"
            "(3,'福田区','FTQ',0,0)");
        for (int id = 2; id <= 3; ++id)
            c->execute("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) values(?,"
                       "'管理员',?,'【修改】单据',?,1,0)",
                       {id, today + QStringLiteral(" 09:0%1:00").arg(id), code + QStringLiteral("0001")});
        for (const char* table :
             {"ss_sale", "ss_saledetail", "aa_company", "aa_goods", "aa_department", "aa_carea", "xt_log"})
            c->execute("update xt_tablekey set maxkey=5 where tablename=?", {QString::fromLatin1(table)});
    }
};

// Moves the grid's current cell by keys through the window system.
void moveToCell(ui::GridView* grid, int row, int column) {
    for (int i = grid->currentIndex().row(); i < row; ++i)
        kvxtest::pressSystemKeys(QStringLiteral("Down"));
    for (int i = grid->currentIndex().row(); i > row; --i)
        kvxtest::pressSystemKeys(QStringLiteral("Up"));
    for (int i = grid->currentIndex().column(); i < column; ++i)
        kvxtest::pressSystemKeys(QStringLiteral("Right"));
}

// The question answered by keys, or the window opened and closed again by keys: the keyboard focus is back
// on the grid that had it, on the row it was on (the nearest where that row went), and the next key moves
// in that grid.
TEST_P(FocusAfterQuestion, comesBackToTheGridsRow) {
    KVX_UNDER_WINDOW_MANAGER();
    const FocusCase& c = GetParam();
    ASSERT_TRUE(reach({QString::fromLatin1(c.command)}, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        auto* grid = window->findChild<ui::GridView*>(QString::fromLatin1(c.grid));
        ASSERT_NE(grid, nullptr);
        if (focused() != grid)
            grid->setFocus(Qt::OtherFocusReason);
        if (!grid->currentIndex().isValid())
            grid->setCurrentIndex(grid->model()->index(0, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == grid; }, 2000))
            << "the focus is on " << focusName(focused()).toStdString();
        moveToCell(grid, c.row, c.column);
        ASSERT_EQ(grid->currentIndex().row(), c.row);
        ASSERT_EQ(grid->currentIndex().column(), c.column);
        // The window the step opens (an editor) is closed by its key once it has loaded (again while it
        // stays, as a key may come before the editor has its first focus).
        QPointer<QWidget> opened;
        bool closing = false;
        QElapsedTimer pressed;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!*c.route.closeKey || !modal || qobject_cast<QMessageBox*>(modal) ||
                modal == window->window() || !modal->isActiveWindow() || !modal->isEnabled() ||
                RunningWorkerCount() > 0 || (closing && pressed.elapsed() < 1000))
                return;
            opened = modal;
            closing = true;
            pressed.start();
            QTest::qWait(100);
            EXPECT_TRUE(kvxtest::pressSystemKeys(QString::fromLatin1(c.route.closeKey)));
        });
        closer.start(50);
        if (*c.route.question) {
            const ShownQuestion shown =
                ask(window, QString::fromLatin1(c.route.step), QString::fromLatin1(c.route.answer));
            EXPECT_EQ(shown.text.toStdString(), c.route.question);
            EXPECT_TRUE(shown.focusInBox);
        } else {
            perform(window, QString::fromLatin1(c.route.step));
        }
        if (*c.route.closeKey)
            EXPECT_TRUE(QTest::qWaitFor([&] { return closing && (!opened || !opened->isVisible()); }, 10000))
                << "no window opened, or it did not close on " << c.route.closeKey;
        closer.stop();
        ASSERT_TRUE(kvxtest::settled(window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == grid; }, 2000))
            << "the focus is on " << focusName(focused()).toStdString();
        EXPECT_EQ(grid->currentIndex().row(), c.rowAfter);
        EXPECT_EQ(grid->currentIndex().column(), c.column);
        // The next key goes to the grid: it moves the current cell.
        const QModelIndex before = grid->currentIndex();
        kvxtest::pressSystemKeys(before.column() > 0 ? QStringLiteral("Left")
                                 : before.row() > 0  ? QStringLiteral("Up")
                                                     : QStringLiteral("Down"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex() != before; }, 1000))
            << "the key went to " << focusName(focused()).toStdString();
        if (*c.outcome.query) {
            db::PooledConnection db = ConnectionPool->open(DataPoolName);
            EXPECT_EQ(db->scalar(QString::fromUtf8(c.outcome.query)).toInt(), c.outcome.expected)
                << c.outcome.query;
        }
    }));
}

const FocusCase FocusCases[] = {
    // 单据查询 lists the newest note first: note 5 on row 0, note 1 (with its rows) on row 4.
    {"noteVoidYes",
     "B_Y_BillCx",
     "cxGDBTV_M",
     2,
     0,
     {"menu:N1", "y", "是否确定作废单据？", ""},
     2,
     {"select billstate from ss_sale where saleid=3", 2}},
    {"noteVoidNo",
     "B_Y_BillCx",
     "cxGDBTV_M",
     2,
     0,
     {"menu:N1", "n", "是否确定作废单据？", ""},
     2,
     {"select billstate from ss_sale where saleid=3", 0}},
    {"noteUnvoidYes",
     "B_Y_BillCx",
     "cxGDBTV_M",
     1,
     0,
     {"menu:N2", "y", "是否确定反作废单据？", ""},
     1,
     {"select billstate from ss_sale where saleid=4", 0}},
    {"noteUnvoidNo",
     "B_Y_BillCx",
     "cxGDBTV_M",
     1,
     0,
     {"menu:N2", "n", "是否确定反作废单据？", ""},
     1,
     {"select billstate from ss_sale where saleid=4", 2}},
    {"noteDeleteYes",
     "B_Y_BillCx",
     "cxGDBTV_M",
     2,
     0,
     {"menu:SpBtDeleteRow", "y", "是否确定删除？", ""},
     2,
     {"select count(*) from ss_sale where saleid=3", 0}},
    {"noteDeleteLastRow",
     "B_Y_BillCx",
     "cxGDBTV_M",
     4,
     0,
     {"menu:SpBtDeleteRow", "y", "是否确定删除？", ""},
     3,
     {"select count(*) from ss_sale", 4}},
    // 修改单据 by Enter on the row, the editor closed by Escape, or saved (the list then reads the row
    // again).
    {"noteEditClosed", "B_Y_BillCx", "cxGDBTV_M", 4, 0, {"key:Return", "", "", "Escape"}, 4, {"", 0}},
    {"noteEditSaved",
     "B_Y_BillCx",
     "cxGDBTV_M",
     4,
     0,
     {"key:Return", "", "", "alt+s"},
     4,
     {"select count(*) from ss_saledetail where saleid=1", 2}},
    {"printedNoteEditNo",
     "B_Y_BillCx",
     "cxGDBTV_M",
     3,
     0,
     {"key:Return", "n", "单据已被打印，是否确定再次修改？", ""},
     3,
     {"", 0}},
    {"printedNoteEditYes",
     "B_Y_BillCx",
     "cxGDBTV_M",
     3,
     0,
     {"key:Return", "y", "单据已被打印，是否确定再次修改？", "Escape"},
     3,
     {"", 0}},
    {"customerDeleteYes",
     "B_B_CustomerList",
     "cxGDBTV_M",
     1,
     0,
     {"menu:SpBtDeleteRow", "y", "是否确定删除？", ""},
     1,
     {"select count(*) from aa_company", 2}},
    {"customerDeleteNo",
     "B_B_CustomerList",
     "cxGDBTV_M",
     1,
     0,
     {"menu:SpBtDeleteRow", "n", "是否确定删除？", ""},
     1,
     {"select count(*) from aa_company", 3}},
    {"customerEditClosed",
     "B_B_CustomerList",
     "cxGDBTV_M",
     1,
     0,
     {"key:Return", "", "", "Escape"},
     1,
     {"", 0}},
    {"departmentDeleteYes",
     "B_B_DepartmentList",
     "cxGDBTV_M",
     1,
     0,
     {"menu:SpBtDeleteRow", "y", "是否确定删除？", ""},
     1,
     {"select count(*) from aa_department", 2}},
    {"dictionaryDeleteYes",
     "B_B_BaseList",
     "cxGDBTV_M",
     1,
     0,
     {"menu:SpBtDeleteRow", "y", "是否确定删除？", ""},
     1,
     {"select count(*) from aa_carea", 2}},
    {"goodsDeleteLastRow",
     "B_B_GoodsList",
     "cxGDBTV_M",
     2,
     0,
     {"menu:SpBtDeleteRow", "y", "是否确定删除？", ""},
     1,
     {"select count(*) from aa_goods", 2}},
    {"systemLogDeleteYes",
     "B_S_SysLog",
     "cxGDBTV_M",
     1,
     0,
     {"SpBtDelete", "y", "是否确定删除？", ""},
     1,
     {"select count(*) from xt_log", 2}},
    // The note editor's rows: the industry template's question, from the cell the operator is in.
    {"tradeTemplateYes",
     "B_Y_NewShd",
     "cxGDBTV_D1",
     0,
     2,
     {"N21", "y", "是否确定选择【医药行业】默认模板？", ""},
     0,
     {"select count(*)>0 from aa_stafflvcfg where gridname='单据查询明细1'", 1}},
    {"tradeTemplateNo",
     "B_Y_NewShd",
     "cxGDBTV_D1",
     0,
     2,
     {"N21", "n", "是否确定选择【医药行业】默认模板？", ""},
     0,
     {"select count(*)>0 from aa_stafflvcfg where gridname='单据查询明细1'", 0}},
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
