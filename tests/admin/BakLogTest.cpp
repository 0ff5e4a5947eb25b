#include "admin/BackupFixture.h"
#include "admin/Clt_BakLog.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/ui/GridView.h"
#include "shell/Clt_ShowBillInfo.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class BakLogTest : public BackupFixture {
protected:
    void open() {
        window.show();
        WaitForWorkers();
    }
    void clickNode(int child) {
        QTreeWidgetItem* root = window.TreeView1->topLevelItem(0);
        window.TreeView1->setCurrentItem(child < 0 ? root : root->child(child));
        window.TreeView1Click();
        WaitForWorkers();
    }
    QStringList shownFiles() const {
        QStringList files;
        for (int row = 0; row < window.FDM_Master1.rowCount(); ++row)
            files << window.FDM_Master1.rowValues(row).value("bakfile").toString();
        return files;
    }
    kvxtest::MessageRecorder messages;
    TFrm_Clt_BakLog window;
};

TEST_F(BakLogTest, OpensOnTodaysBackupsNewestFirstAndTheRootShowsEveryBackup) {
    const QDateTime now = QDateTime::currentDateTime();
    addLogRow("退出备份", now.addDays(-3), "/b/old.zip");
    addLogRow("退出备份", now, "/b/today1.zip");
    addLogRow("手动备份", now, "/b/today2.zip");
    open();
    EXPECT_EQ(window.TreeView1->currentItem()->text(0), QStringLiteral("今日"));
    EXPECT_EQ(shownFiles(), (QStringList{"/b/today2.zip", "/b/today1.zip"}));
    clickNode(-1);
    EXPECT_EQ(shownFiles(), (QStringList{"/b/today2.zip", "/b/today1.zip", "/b/old.zip"}));
    EXPECT_FALSE(window.Pager->SpBtNext->isEnabled());
    EXPECT_FALSE(window.Pager->SpBtLast->isEnabled());
    EXPECT_FALSE(window.Pager->SpBtAll->isEnabled());
}

TEST_F(BakLogTest, PagesThroughTheRowsAndAllLoadsEveryRowWithThePagingOff) {
    const int oldSize = ListPageSize;
    ListPageSize = 2;
    for (int i = 0; i < 5; ++i)
        addLogRow("退出备份", QDateTime::currentDateTime(), QStringLiteral("/b/%1.zip").arg(i));
    open();
    EXPECT_EQ(window.FDM_Master1.rowCount(), 2);
    EXPECT_FALSE(window.Pager->SpBtFirst->isEnabled());
    EXPECT_TRUE(window.Pager->SpBtNext->isEnabled());
    EXPECT_TRUE(window.Pager->SpBtAll->isEnabled());
    window.Pager->SpBtLast->click();
    WaitForWorkers();
    EXPECT_EQ(shownFiles(), QStringList{"/b/0.zip"});
    EXPECT_TRUE(window.Pager->SpBtPrior->isEnabled());
    EXPECT_FALSE(window.Pager->SpBtNext->isEnabled());
    window.Pager->SpBtAll->click();
    WaitForWorkers();
    EXPECT_EQ(window.FDM_Master1.rowCount(), 5);
    for (QToolButton* b : {window.Pager->SpBtFirst, window.Pager->SpBtPrior, window.Pager->SpBtNext,
                           window.Pager->SpBtLast, window.Pager->SpBtAll})
        EXPECT_FALSE(b->isEnabled());
    ListPageSize = oldSize;
}

// "刷新" on the second page after the log shrank to one page: the page comes back to 1 and "全部" keeps the
// state it had, as in every other paged list.
TEST_F(BakLogTest, ARefreshAfterTheLogShrankFollowsThePagerRuleOfTheLists) {
    const int oldSize = ListPageSize;
    ListPageSize = 2;
    for (int i = 0; i < 3; ++i)
        addLogRow("退出备份", QDateTime::currentDateTime(), QStringLiteral("/b/%1.zip").arg(i));
    open();
    window.Pager->SpBtNext->click();
    WaitForWorkers();
    EXPECT_EQ(shownFiles(), QStringList{"/b/0.zip"});
    {
        db::Connection c(folder.dataFile());
        c.execute("delete from xt_baklog where bakfile<>'/b/2.zip'");
    }
    window.N6Click();
    WaitForWorkers();
    ListPageSize = oldSize;
    const QStringList panels = {window.Pager->StatusRecords->text(), window.Pager->StatusPages->text(),
                                window.Pager->StatusPage->text()};
    EXPECT_EQ(panels, (QStringList{"总记录：1", "总页数：1", "当前页：1"}));
    QString enabled;
    for (QToolButton* b : window.Pager->buttons())
        enabled += b->isEnabled() ? u'1' : u'0';
    EXPECT_EQ(enabled, QStringLiteral("00001"));
}

TEST_F(BakLogTest, DeletingTickedRowsAsksThenDeletesTheRowsAndTheirArchives) {
    const QString a = file("自动备份数据/a.zip"), b = file("自动备份数据/b.zip");
    writeFile(a, "a");
    writeFile(b, "b");
    addLogRow("退出备份", QDateTime::currentDateTime(), a);
    addLogRow("退出备份", QDateTime::currentDateTime(), b);
    open();
    window.cxGDBTV_M->clearSelection();
    window.SpBtDelClick(); // nothing ticked
    WaitForWorkers();
    EXPECT_EQ(logRows().size(), 2);
    window.cxGDBTV_M->selectRow(1); // a.zip, the older one
    window.SpBtDelClick();
    WaitForWorkers();
    EXPECT_EQ(messages.texts().value(0), QStringLiteral("是否确定删除？备份文件将同时被删除，请慎重！"));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(logRows().size(), 1);
    EXPECT_EQ(shownFiles(), QStringList{b});
}

TEST_F(BakLogTest, ARowThatFailsToDeleteStaysListedSelectedAndWithItsArchive) {
    QStringList files;
    for (const char* name : {"a.zip", "b.zip", "c.zip"}) {
        files << file(QStringLiteral("自动备份数据/") + QLatin1String(name));
        writeFile(files.back(), "x");
        addLogRow("退出备份", QDateTime::currentDateTime(), files.back());
    }
    {
        db::Connection c(folder.dataFile());
        c.execute("create trigger keepb before delete on xt_baklog when old.bakfile like '%b.zip' "
                  "begin select raise(abort,'kept'); end");
    }
    open();
    window.cxGDBTV_M->selectAll();
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TFrm_Clt_ShowBillInfo*>(QApplication::activeModalWidget())) {
            shown = d->Memo1->toPlainText();
            d->reject();
        }
    });
    poll.start(20);
    messages.queueAnswer(ui::MessageAnswer::Yes);
    window.SpBtDelClick();
    WaitForWorkers();
    EXPECT_EQ(shown, QStringLiteral("序号2：删除失败！\n"));
    EXPECT_EQ(shownFiles(), QStringList{files[1]});
    EXPECT_EQ(window.cxGDBTV_M->selectedRows(), QList<int>{0});
    EXPECT_FALSE(QFile::exists(files[0]));
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_FALSE(QFile::exists(files[2]));
}

TEST(BakLogDeletion, AFileThatAnotherRowStillNamesOrThatIsNoArchiveStays) {
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool(folder);
    const QString shared = folder.file("shared.zip"), text = folder.file("notes.txt");
    for (const QString& f : {shared, text}) {
        QFile out(f);
        out.open(QIODevice::WriteOnly);
        out.write("x");
    }
    {
        db::Connection c(folder.dataFile());
        c.execute("insert into xt_baklog(baklogid,bakfile) values(1,?),(2,?),(3,?)", {shared, shared, text});
    }
    const BakLogDeletion deletion = DeleteSelectedBakLogs({{1, 1, shared}, {2, 3, text}});
    EXPECT_EQ(deletion.deleted, (QList<qint64>{3, 1}));
    EXPECT_TRUE(deletion.failures.isEmpty());
    EXPECT_TRUE(QFile::exists(shared));
    EXPECT_TRUE(QFile::exists(text));
}

} // namespace
