/*
 * Runs the operation log window against a temporary data file holding a few known log rows. The
 * fixture inserts the rows, opens the window for a record and a kind, and waits for the background
 * workers before a test reads the grid. The tests cover which rows are listed and in what order,
 * the export to an .xls file that is then read back, and the modal call ShowOpLog. Message boxes
 * and the save dialog are replaced by a recorder and a handler, so no test waits for a person.
 */
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/SaveFileDialog.h"
#include "queries/Clt_OpLog.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "support/SheetReaders.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The day comes from the id, logId % 9 + 1, which stays one digit so that "0%1" gives a valid
// date. Ids and dates therefore disagree: id 9 falls on 2024-03-01 but id 3 on 2024-03-04.
void addLog(db::Connection& c, int logId, int billId, int kind, const QString& text) {
    c.execute(
        QStringLiteral("insert into xt_log (logid, op_name, opdate, opcontent, billcode, billid, logflag) "
                       "values (?,?,?,?,?,?,?)"),
        {logId, QStringLiteral("管理员"), QStringLiteral("2024-03-0%1 10:00:00").arg(logId % 9 + 1), text,
         QStringLiteral("SH-0005"), billId, kind});
}

class OpLogTest : public ::testing::Test {
protected:
    // The pool is built from the folder, so the folder must be declared before it. Members are
    // destroyed in reverse order, which also lets the folder outlive the pool.
    kvxtest::TempAppFolder folder;
    kvxtest::TestPool pool{folder};
    kvxtest::MessageRecorder messages;
    std::unique_ptr<TFrm_Clt_OpLog> window;

    // Rows go in out of id order. Id 8 shares record 5 but has kind 100, and id 10 has kind 0 but
    // record 6, so a filter that ignores either value shows a row too many.
    void SetUp() override {
        MainClientWidth = 1200;
        MainClientHeight = 800;
        db::Connection c(folder.dataFile());
        addLog(c, 12, 5, 0, QStringLiteral("【作废】单据"));
        addLog(c, 3, 5, 0, QStringLiteral("新增单据"));
        addLog(c, 9, 5, 0, QStringLiteral("【打印】单据【标准样式】"));
        addLog(c, 7, 5, 0, QStringLiteral("修改单据"));
        addLog(c, 8, 5, 100, QStringLiteral("修改系统设置"));
        addLog(c, 10, 6, 0, QStringLiteral("别的单据"));
    }
    // The workers must have ended before the window they may report to is destroyed.
    void TearDown() override {
        WaitForWorkers();
        window.reset();
    }
    // The record and kind are set before show(), so that they are in place when the rows are
    // loaded. Once no worker is running, processEvents() handles what is still queued for the
    // window.
    void open(int recordId, int kind) {
        window = std::make_unique<TFrm_Clt_OpLog>();
        window->LogRecordId = recordId;
        window->LogKind = kind;
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
        QApplication::processEvents();
    }
    // Column 3 holds the event text, in the order the grid shows it.
    QStringList events() const {
        QStringList out;
        for (int r = 0; r < window->cxGDBTV_M->model()->rowCount(); ++r)
            out << window->cxGDBTV_M->model()->index(r, 3).data().toString();
        return out;
    }
};

TEST_F(OpLogTest, listsTheRecordsLogOfItsKindOldestFirst) {
    open(5, 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("操作日志"));
    // The expected order is that of the ids 3, 7, 9, 12. Ordering by date would put id 9 first.
    EXPECT_EQ(events(),
              (QStringList{QStringLiteral("新增单据"), QStringLiteral("修改单据"),
                           QStringLiteral("【打印】单据【标准样式】"), QStringLiteral("【作废】单据")}));
    const QAbstractItemModel* model = window->cxGDBTV_M->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("操作员"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("操作时间"));
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("SH-0005"));
    EXPECT_EQ(window->cxGDBTV_M->columnWidth(3), 400);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->cxGDBTV_M->currentIndex().row(), 0);
    EXPECT_FALSE(model->flags(model->index(0, 3)) & Qt::ItemIsEditable);
}

TEST_F(OpLogTest, settingsRowsOfTheSameKeyNeverShowForANote) {
    open(5, 100);
    EXPECT_EQ(events(), QStringList{QStringLiteral("修改系统设置")});
    open(5, 0);
    EXPECT_FALSE(events().contains(QStringLiteral("修改系统设置")));
}

TEST_F(OpLogTest, exportingAnEmptyLogSaysThereIsNoData) {
    open(99, 0);
    EXPECT_TRUE(events().isEmpty());
    window->SpBtAdd->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("当前无数据！")});
}

TEST_F(OpLogTest, exportsTheTickedRows) {
    open(5, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("操作日志.xls"));
    QList<ui::SaveFileRequest> asked;
    // The handler captures local variables by reference, so it has to be replaced again before the
    // test ends.
    const auto previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest& r) {
        asked.append(r);
        return ui::SaveFileAnswer{path, 2};
    });
    auto* selection = window->cxGDBTV_M->selectionModel();
    // Opening leaves the first row current, so the selection is cleared first; then row 3, the
    // entry with id 12, is the one row to export.
    selection->clear();
    selection->select(window->cxGDBTV_M->model()->index(3, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->SpBtAdd->click();
    // Put back before the first ASSERT, which could otherwise leave the test with the handler
    // still installed.
    ui::setSaveFileHandler(previous);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].fileName.startsWith(QStringLiteral("操作日志_")));
    const QList<kvxtest::ReadSheet> sheets = kvxtest::readXls(path);
    ASSERT_EQ(sheets.size(), 1);
    // One heading row and the one selected row.
    ASSERT_EQ(sheets[0].rows.size(), 2);
    EXPECT_EQ(sheets[0].at(0, 3).text, QStringLiteral("事件"));
    EXPECT_EQ(sheets[0].at(1, 3).text, QStringLiteral("【作废】单据"));
}

TEST_F(OpLogTest, ShowOpLogShowsTheWindowModallyUntilItIsClosed) {
    QString shownTitle;
    // ShowOpLog does not return until the window is closed, so the closing click is queued
    // beforehand and runs inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000);
        if (auto* shown = qobject_cast<TFrm_Clt_OpLog*>(QApplication::activeModalWidget())) {
            // Title and row count are joined into one text, so a single comparison checks both:
            // the title followed by 4 for the four rows of record 5 and kind 0.
            shownTitle = shown->windowTitle() + QString::number(shown->cxGDBTV_M->model()->rowCount());
            shown->SpBtClose->click();
        }
    });
    ShowOpLog(5, 0);
    EXPECT_EQ(shownTitle, QStringLiteral("操作日志4"));
}

} // namespace
