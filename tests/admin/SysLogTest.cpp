/*
 * Fills the log table with rows of chosen age and text, opens the log window on them and checks
 * what it lists, how its pager counts and what a deletion leaves behind. The period comes from the
 * tree and the keyword from the edit box; a query combines them and a pager splits the result by a
 * global page size. Each query runs in a worker, so a test has to wait after every click that
 * starts one before it reads the list.
 */
#include "AdminFixture.h"
#include "admin/Clt_SysLog.h"
#include "platform/ui/GridView.h"
#include "shell/Clt_ShowBillInfo.h"

#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class SysLogTest : public kvxtest::AdminFixture {
protected:
    // A page size of 2 makes a handful of rows enough for several pages. The tests that want all
    // their rows on one page raise it again before they open the window.
    void SetUp() override {
        AdminFixture::SetUp();
        ListPageSize = 2;
        MainClientWidth = 1100;
        MainClientHeight = 600;
    }
    // These are globals that outlive the test, so they are put back before the next one runs.
    void TearDown() override {
        ListPageSize = 30;
        MainClientWidth = MainClientHeight = 0;
        AdminFixture::TearDown();
    }
    // The time is counted back from now because the window opens on today's rows; a fixed date
    // would drop out of that period. The id is given by the caller so that a test can refer to a
    // certain row.
    void addLog(qint64 id, int daysAgo, const QString& content, const QString& code = {}) {
        const QString when =
            QDateTime::currentDateTime().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        c->execute(
            QStringLiteral("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
                           "values(?,'管理员',?,?,?,0,0)"),
            {id, when, content, code});
    }
    void open(TFrm_Clt_SysLog& log) {
        log.show();
        WaitForWorkers();
    }
    static QStringList contents(TFrm_Clt_SysLog& log) {
        QStringList out;
        for (int r = 0; r < log.FDM_Master1.rowCount(); ++r)
            out << log.FDM_Master1.value(r, log.FDM_Master1.fieldIndex(QStringLiteral("opcontent")))
                       .toString();
        return out;
    }
    // Joins record count, page count and current page into one text, so that a single comparison
    // covers all three.
    static QString status(TFrm_Clt_SysLog& log) {
        return log.Pager->StatusRecords->text() + u'|' + log.Pager->StatusPages->text() + u'|' +
               log.Pager->StatusPage->text();
    }
    // One digit per button in the order first, prior, next, last, all, with 1 for enabled. "00111"
    // is thus the first of several pages: there is no way back, but next, last and all can be
    // clicked.
    static QString pager(TFrm_Clt_SysLog& log) {
        QString s;
        for (QToolButton* b : {log.Pager->SpBtFirst, log.Pager->SpBtPrior, log.Pager->SpBtNext,
                               log.Pager->SpBtLast, log.Pager->SpBtAll})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }
};

// Row 2 is from yesterday and must be missing. Of today's two rows the one added later comes
// first.
TEST_F(SysLogTest, OpensOnTodaysRowsNewestFirst) {
    addLog(1, 0, QStringLiteral("【新增】单据"));
    addLog(2, 1, QStringLiteral("【打印】单据"));
    addLog(3, 0, QStringLiteral("【作废】单据"));
    TFrm_Clt_SysLog log;
    open(log);
    EXPECT_EQ(log.TreeView1->currentItem()->text(0), QStringLiteral("今日"));
    EXPECT_EQ(contents(log), (QStringList{QStringLiteral("【作废】单据"), QStringLiteral("【新增】单据")}));
    EXPECT_EQ(status(log), QStringLiteral("总记录：2|总页数：1|当前页：1"));
    // "删除" and "退出" sit at the right of the top panel, after "查询", and are the only buttons shown.
    EXPECT_EQ(log.SpBtDelete->parentWidget(), log.Panel_Top);
    EXPECT_EQ(log.SpBtClose->parentWidget(), log.Panel_Top);
    EXPECT_TRUE(log.SpBtDelete->isVisible());
    EXPECT_TRUE(log.SpBtClose->isVisible());
    // mapTo gives both positions in the window's coordinates, so they can be compared whatever the
    // parents of the two widgets are.
    const int top = log.Panel_Top->mapTo(&log, QPoint()).y();
    EXPECT_LT(log.SpeedButton3->geometry().right(), log.SpBtDelete->geometry().left());
    EXPECT_LT(log.SpBtDelete->geometry().right(), log.SpBtClose->geometry().left());
    EXPECT_LT(top, log.cxGDBTV_M->mapTo(&log, QPoint()).y());
    EXPECT_FALSE(log.SpBtAdd->isVisible());
    EXPECT_FALSE(log.SpBtEdit->isVisible());
    holdForLook();
}

// Five rows at 2 a page make three pages, newest first: 5 and 4, 3 and 2, then 1 alone on the
// last. Showing all rows leaves nothing to page through, so all five buttons are off.
TEST_F(SysLogTest, PagesAndAllFollowThePagerRule) {
    for (int id = 1; id <= 5; ++id)
        addLog(id, 0, QStringLiteral("行%1").arg(id));
    TFrm_Clt_SysLog log;
    open(log);
    EXPECT_EQ(pager(log), QStringLiteral("00111"));
    log.Pager->SpBtLast->click();
    WaitForWorkers();
    EXPECT_EQ(contents(log), QStringList{QStringLiteral("行1")});
    EXPECT_EQ(pager(log), QStringLiteral("11001"));
    log.Pager->SpBtAll->click();
    WaitForWorkers();
    EXPECT_EQ(contents(log).size(), 5);
    EXPECT_EQ(pager(log), QStringLiteral("00000"));
}

// With no rows the page count is 0, yet the current page is still given as 1.
TEST_F(SysLogTest, NoRowsGivesNoPagesAndPageOne) {
    TFrm_Clt_SysLog log;
    open(log);
    EXPECT_EQ(status(log), QStringLiteral("总记录：0|总页数：0|当前页：1"));
    EXPECT_EQ(pager(log), QStringLiteral("00000"));
}

TEST_F(SysLogTest, KeywordWithAQuoteIsSoughtAsTextAndCombinesWithThePeriod) {
    addLog(1, 0, QStringLiteral("修改 O'Brien 的单据"));
    addLog(2, 0, QStringLiteral("修改 OBrien 的单据"));
    addLog(3, 1, QStringLiteral("昨天 O'Brien"));
    ListPageSize = 30;
    TFrm_Clt_SysLog log;
    open(log);
    // The quote is part of the text sought: row 2, the same name without it, must not match. Row 3
    // has the quote, but is from yesterday and falls outside the period.
    log.Edit1->setText(QStringLiteral("O'B"));
    log.SpeedButton3->click();
    WaitForWorkers();
    EXPECT_EQ(contents(log), QStringList{QStringLiteral("修改 O'Brien 的单据")});
    // the tree's root drops the period; a click on the tree drops the keyword too
    log.TreeView1->setCurrentItem(log.TreeView1->topLevelItem(0));
    log.SpeedButton3->click();
    WaitForWorkers();
    EXPECT_EQ(contents(log).size(), 2);
    // The root is still the current item, so neither period nor keyword limits the query and all
    // three rows come. The text stays in the box; it is just not used for this query.
    log.TreeView1Click();
    WaitForWorkers();
    EXPECT_EQ(contents(log).size(), 3);
    EXPECT_EQ(log.Edit1->text(), QStringLiteral("O'B"));
}

TEST_F(SysLogTest, DeleteRemovesTheRowsItCouldAndListsTheOneItCouldNot) {
    for (int id = 1; id <= 3; ++id)
        addLog(id, 0, QStringLiteral("行%1").arg(id));
    // The trigger lets the deletion of row 2 fail while the others succeed. Rows 1 and 3 must
    // still be gone afterwards, so one failure does not undo the rest.
    execute("create trigger keep2 before delete on xt_log when old.logid=2 begin select raise(abort,'kept'); "
            "end");
    ListPageSize = 30;
    TFrm_Clt_SysLog log;
    open(log);
    log.cxGDBTV_M->selectAll();
    QString shown;
    // The list of failures is a modal window that holds up the code that opened it. The timer
    // keeps firing meanwhile, reads the text and closes the window; it has to run before the click
    // on delete.
    auto* poll = new QTimer(&log);
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TFrm_Clt_ShowBillInfo*>(QApplication::activeModalWidget())) {
            shown = d->Memo1->toPlainText();
            d->reject();
        }
    });
    poll->start(20);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    messages.queueAnswer(ui::MessageAnswer::Yes);
    log.SpBtDelete->click();
    WaitForWorkers();
    EXPECT_EQ(messages.texts().value(0), QStringLiteral("是否确定删除？"));
    EXPECT_EQ(shown, QStringLiteral("序号2：删除失败！\n"));
    EXPECT_EQ(contents(log), QStringList{QStringLiteral("行2")});
    EXPECT_EQ(scalar("select count(*) from xt_log").toInt(), 1);
}

} // namespace
