/*
 * Drives the note query window through its tree, grid, pager and menu actions, and compares what
 * it lists with what is stored in the notes and in the log xt_log. A test stores its notes, opens
 * the window, selects rows, triggers an action and waits for the workers before it looks at the
 * result, since lists are loaded in the background. Answers to questions are queued, and handlers
 * for modal dialogs armed, before the action that needs them. Notes of one day are listed by
 * falling id, so with notes 1 to 3 view row 0 is note 3.
 */
#include "SaleQueryFixture.h"
#include "bills/AA_ModalEdit1.h"
#include "core/SystemSettings.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/SaveFileDialog.h"
#include "printing/Clt_FrxExport1.h"
#include "queries/Clt_OpLog.h"
#include "queries/SS_SaleQuery1.h"
#include "queries/SaleSearch.h"
#include "shell/Clt_ShowBillInfo.h"
#include "support/SheetReaders.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <numeric>

namespace {

class SaleQueryWindowTest : public querytest::SaleQueryFixture {
protected:
    static void open(TFrm_SS_SaleQuery1& q) {
        q.show();
        // Showing the window starts the first load; after this wait the list and the rows of its
        // first note can be read.
        WaitForWorkers();
    }
    static QList<qint64> listed(const TFrm_SS_SaleQuery1& q) {
        QList<qint64> ids;
        const int key = q.FDM_Master1.fieldIndex(QStringLiteral("saleid"));
        // An inactive table counts as an empty list, so a test can compare it with no ids at all.
        for (int r = 0; q.FDM_Master1.isActive() && r < q.FDM_Master1.rowCount(); ++r)
            ids << q.FDM_Master1.value(r, key).toLongLong();
        return ids;
    }
    static QVariant listValue(const TFrm_SS_SaleQuery1& q, qint64 saleId, const char* field) {
        const int key = q.FDM_Master1.fieldIndex(QStringLiteral("saleid"));
        for (int r = 0; r < q.FDM_Master1.rowCount(); ++r)
            if (q.FDM_Master1.value(r, key).toLongLong() == saleId)
                return q.FDM_Master1.value(r, q.FDM_Master1.fieldIndex(QLatin1String(field)));
        // A note that is not listed gives an invalid value, which toInt turns into 0. Compare with
        // a value other than 0 to prove the note is there.
        return {};
    }
    // One digit for each button in the order first, prior, next, last, all, with 1 for enabled:
    // "00111" is the first page of several, "11001" the last.
    static QString pager(const TFrm_SS_SaleQuery1& q) {
        QString s;
        for (QToolButton* b :
             {q.Pager->SpBtFirst, q.Pager->SpBtPrior, q.Pager->SpBtNext, q.Pager->SpBtLast, q.Pager->SpBtAll})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }
    static QString status(const TFrm_SS_SaleQuery1& q) {
        return q.Pager->StatusRecords->text() + u'|' + q.Pager->StatusPages->text() + u'|' +
               q.Pager->StatusPage->text();
    }
    static void selectViewRows(TFrm_SS_SaleQuery1& q, const QList<int>& rows) {
        // The rows are added one at a time to a cleared selection, so the given order is also the
        // order of selecting. They are view rows counted from 0, not note ids.
        q.cxGDBTV_M->clearSelection();
        for (int row : rows)
            q.cxGDBTV_M->selectionModel()->select(q.cxGDBTV_M->model()->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void selectNode(TFrm_SS_SaleQuery1& q, const QString& text) {
        QTreeWidgetItem* root = q.TreeView1->topLevelItem(0);
        // Starts at the root, so a text that none of the children has selects the root.
        QTreeWidgetItem* node = root;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == text)
                node = root->child(i);
        q.TreeView1->setCurrentItem(node);
        // Setting the current item is not a click, so the click handler is called here to load the
        // node's list.
        q.TreeView1Click();
        WaitForWorkers();
    }
    // The lines of the failed-records dialog of the next action ("" when none comes up).
    QString failedLinesOf(const std::function<void()>& action) {
        QString shown;
        // Armed before the action, because a modal dialog holds the action up until it is closed;
        // the handler copies the text and closes it.
        querytest::WhenModal<TFrm_Clt_ShowBillInfo>([&](TFrm_Clt_ShowBillInfo* d) {
            shown = d->Memo1->toPlainText();
            d->reject();
        });
        action();
        WaitForWorkers();
        // Gives the 20 ms poll about three more turns, for a dialog that comes up only once the
        // workers are done.
        QTest::qWait(60);
        return shown;
    }
    qint64 logRows(int saleId, const QString& like) {
        // The pattern "%" counts all the log entries of a note that have a text, which is how the
        // tests show that a refused action logged nothing.
        return scalar("select count(*) from xt_log where billid=? and opcontent like ?", {saleId, like});
    }
};

TEST_F(SaleQueryWindowTest, opensOnTodaysNotesNewestFirstWithTheRowsOfTheFirst) {
    const QDate today = QDate::currentDate();
    addNote(1, today);
    addNote(2, today.addDays(-1));
    addNote(3, today, QStringLiteral("李四"), 0, 0, QStringLiteral("合页"));
    TFrm_SS_SaleQuery1 q;
    open(q);
    EXPECT_EQ(q.TreeView1->currentItem()->text(0), QStringLiteral("今日"));
    EXPECT_EQ(q.ComboBox1->currentText(), QStringLiteral("模糊查询"));
    EXPECT_EQ(q.ComboBox1->count(), 18);
    // Note 2 is from yesterday, so the node 今日 leaves it out.
    EXPECT_EQ(listed(q), (QList<qint64>{3, 1}));
    EXPECT_EQ(status(q), QStringLiteral("总记录：2|总页数：1|当前页：1"));
    ASSERT_TRUE(q.FDM_Detail1.isActive());
    ASSERT_EQ(q.FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(q.FDM_Detail1.text(QStringLiteral("name")), QStringLiteral("合页"));
    // The configured columns and the state columns of the defaults.
    EXPECT_GE(q.cxGDBTV_M->shownColumnOfField(QStringLiteral("billstate")), 0);
    EXPECT_GE(q.cxGDBTV_M->shownColumnOfField(QStringLiteral("kh_name")), 0);
    EXPECT_GE(q.cxGDBTV_D1->shownColumnOfField(QStringLiteral("qty")), 0);

    selectNode(q, QStringLiteral("全部"));
    EXPECT_EQ(listed(q), (QList<qint64>{3, 2, 1}));
    // Changed behind the window's back: choosing a node reads the list again. The note then shows
    // under 已作废 and still under 昨日, as the day nodes do not leave out voided notes.
    exec("update ss_sale set billstate=2 where saleid=2");
    selectNode(q, QStringLiteral("已作废"));
    EXPECT_EQ(listed(q), QList<qint64>{2});
    selectNode(q, QStringLiteral("昨日"));
    EXPECT_EQ(listed(q), QList<qint64>{2});
}

// The rows show in the places their note stored, on the first page's note and on one chosen after.
TEST_F(SaleQueryWindowTest, theRowsOfANoteShowInThePlacesItStored) {
    addNote(1);
    addNote(2);
    for (int saleId : {1, 2}) {
        // The first stored row gets the last place and the two added ones places 2 and 1, so ids
        // and places run against each other. Sorted by id the names would read 螺丝, 插入, 首.
        exec("update ss_saledetail set rowno=3 where saleid=?", {saleId});
        exec("insert into ss_saledetail(saledetailid,saleid,name,rowno) values(?,?,'插入',2),(?,?,'首',1)",
             {saleId * 10 + 1, saleId, saleId * 10 + 2, saleId});
    }
    const auto column = [](const db::MemTable& t, const char* field) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.value(r, t.fieldIndex(field)).toString();
        return out;
    };
    TFrm_SS_SaleQuery1 q;
    open(q);
    const QStringList placed{QStringLiteral("首"), QStringLiteral("插入"), QStringLiteral("螺丝")};
    ASSERT_EQ(q.FocusedSaleId, 2);
    EXPECT_EQ(column(q.FDM_Detail1, "name"), placed);
    // Moving the table's row does not go through the grid, so the selection handler is called
    // directly to load the rows of note 1.
    q.FDM_Master1.moveTo(1);
    q.cxGDBTV_MSelectionChanged();
    WaitForWorkers();
    ASSERT_EQ(q.FocusedSaleId, 1);
    EXPECT_EQ(column(q.FDM_Detail1, "name"), placed);
}

// Rows stored at two places, shown after the amount's places were lowered to none: each row shows the
// number it holds, so the shown rows add up to the shown total.
TEST_F(SaleQueryWindowTest, theShownRowsAddUpToTheShownTotalAfterThePlacesWereLowered) {
    addNote(1);
    // Rounded to whole numbers these rows would read 2, 144, 178565, 0 and 3, which add up to
    // 178714, while the stored amounts add up to 178713. The difference of 1 is what showing each
    // number as it is held avoids.
    const double amounts[] = {1.6, 143.5, 178564.8, 0.4, 2.7};
    exec("delete from ss_saledetail");
    for (int i = 0; i < 5; ++i)
        exec("insert into ss_saledetail(saledetailid,saleid,name,qty,price,newprice,amt,rowno) "
             "values(?,1,'螺丝',1,?,?,?,?)",
             {10 + i, amounts[i], amounts[i], amounts[i], i + 1});
    // Both settings are in force before the window is built: no decimal places for amounts, and
    // commas between the thousands.
    ASSERT_TRUE(ApplySystemSetting("point_amt", "0"));
    ASSERT_TRUE(ApplySystemSetting("comma_amt", "1"));
    TFrm_SS_SaleQuery1 q;
    open(q);
    const ui::GridModel& model = *q.cxGDBTV_D1->gridModel();
    int amt = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.column(c).field.compare("amt", Qt::CaseInsensitive) == 0)
            amt = c;
    ASSERT_GE(amt, 0);
    ASSERT_EQ(model.rowCount(), 5);
    QStringList shown;
    double sum = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        shown << model.data(model.index(r, amt)).toString();
        sum += QString(shown.back()).remove(u',').toDouble();
    }
    EXPECT_EQ(shown, QStringList({"1.6", "143.5", "178,564.8", "0.4", "2.7"}));
    const QString total = model.footerText(amt);
    // Compared with a small tolerance, because tenths have no exact binary form and their sum may
    // be off in the last digits.
    EXPECT_NEAR(QString(total).remove(u',').toDouble(), sum, 1e-9) << total.toStdString();
}

TEST_F(SaleQueryWindowTest, pagesThirtyOneNotesByThePagerRule) {
    for (int id = 1; id <= 31; ++id)
        addNote(id);
    TFrm_SS_SaleQuery1 q;
    open(q);
    EXPECT_EQ(listed(q).size(), 30);
    // Page one holds notes 31 down to 2, so only note 1 is left for page two.
    EXPECT_EQ(listed(q).first(), 31);
    EXPECT_EQ(status(q), QStringLiteral("总记录：31|总页数：2|当前页：1"));
    EXPECT_EQ(pager(q), QStringLiteral("00111"));
    q.Pager->SpBtNext->click();
    WaitForWorkers();
    EXPECT_EQ(listed(q), QList<qint64>{1});
    EXPECT_EQ(pager(q), QStringLiteral("11001"));
    EXPECT_EQ(status(q), QStringLiteral("总记录：31|总页数：2|当前页：2"));
    q.Pager->SpBtAll->click();
    WaitForWorkers();
    EXPECT_EQ(listed(q).size(), 31);
    // With everything on one page there is nowhere to go, and the button for all is off as well.
    EXPECT_EQ(pager(q), QStringLiteral("00000"));
    EXPECT_EQ(q.Pager->StatusPages->text(), QStringLiteral("总页数：1"));
    // Called directly because the button for the first page is disabled at this point, and click()
    // on a disabled button does nothing.
    q.Pager->go(PageAction::First);
    WaitForWorkers();
    EXPECT_EQ(pager(q), QStringLiteral("00111"));
    // A search that finds nothing closes the rows.
    q.Edit1->setText(QStringLiteral("没有这个客户"));
    q.SpeedButton3->click();
    WaitForWorkers();
    EXPECT_TRUE(listed(q).isEmpty());
    EXPECT_FALSE(q.FDM_Detail1.isActive());
    // An empty result has 0 pages, yet the current page still reads 1.
    EXPECT_EQ(status(q), QStringLiteral("总记录：0|总页数：0|当前页：1"));
}

TEST_F(SaleQueryWindowTest, aSelectionChangeDuringALoadLoadsNoRows) {
    addNote(1);
    addNote(2, QDate::currentDate(), QStringLiteral("李四"), 0, 0, QStringLiteral("合页"));
    TFrm_SS_SaleQuery1 q;
    open(q);
    ASSERT_EQ(q.FocusedSaleId, 2);
    // There is no wait after this on purpose: the lines up to the next WaitForWorkers run while
    // the load is under way and ListLoaded is false.
    q.LoadBills();
    EXPECT_FALSE(q.ListLoaded);
    q.FDM_Master1.moveTo(1);
    q.cxGDBTV_MSelectionChanged();
    EXPECT_EQ(q.FocusedSaleId, 2); // nothing loaded for the row chosen meanwhile
    WaitForWorkers();
    EXPECT_TRUE(q.ListLoaded);
    // The finished load focuses the first note of the new list, and the rows shown belong to that
    // note, not to the one chosen meanwhile.
    EXPECT_EQ(q.FocusedSaleId, 2);
    EXPECT_EQ(q.FDM_Detail1.text(QStringLiteral("name")), QStringLiteral("合页"));
}

// Each mode with a text full of quote, wildcards and backslash finds the note holding it and not the note
// that an unescaped pattern would find as well.
TEST_F(SaleQueryWindowTest, everySearchModeTakesAHostileTextLiterally) {
    const QString hostile = QStringLiteral("O'B%_\\");
    // Differs from the text above only where that has % and _. As an unescaped pattern the two
    // wildcards would match "xy", and note 2 would be found too.
    const QString nearMiss = QStringLiteral("O'Bxy\\");
    const char* const columns[] = {"billcode", "billdate", "op_name",  "kh_name",         "zg_name",
                                   "kj_name",  "skr_name", "ywy_name", "department_name", "skfs_name",
                                   "zfdate",   "zf_name",  "m_remark"};
    addNote(1, QDate(2026, 1, 1));
    addNote(2, QDate(2026, 1, 1));
    for (const char* column : columns) {
        // A column name cannot be bound as a value, so it is put into the SQL from the fixed list
        // above; the text itself is bound. The characters around it make sure that a match inside
        // the value is enough.
        exec(QStringLiteral("update ss_sale set %1=? where saleid=1").arg(QLatin1String(column)),
             {QStringLiteral("前") + hostile + QStringLiteral("后")});
        exec(QStringLiteral("update ss_sale set %1=? where saleid=2").arg(QLatin1String(column)),
             {QStringLiteral("前") + nearMiss + QStringLiteral("后")});
    }
    for (const char* column : {"tablecode", "name", "goodsmodal"}) {
        exec(QStringLiteral("update ss_saledetail set %1=? where saleid=1").arg(QLatin1String(column)),
             {QStringLiteral("前") + hostile});
        exec(QStringLiteral("update ss_saledetail set %1=? where saleid=2").arg(QLatin1String(column)),
             {QStringLiteral("前") + nearMiss});
    }
    TFrm_SS_SaleQuery1 q;
    open(q);
    // The dates were overwritten with text above, so no day node could list these notes; 全部 sets
    // no limit on the date.
    selectNode(q, QStringLiteral("全部"));
    for (int mode = 0; mode < SaleSearchShowAll; ++mode)
        for (const QString& text : {hostile, QStringLiteral("%_\\"), QStringLiteral("%_")}) {
            q.ComboBox1->setCurrentIndex(mode);
            q.Edit1->setText(text);
            q.SpeedButton3->click();
            WaitForWorkers();
            EXPECT_EQ(listed(q), QList<qint64>{1}) << mode << " " << text.toStdString();
        }
    // "显示全部" with a text loads nothing; chosen in the box it lists every note of the node.
    q.ComboBox1->setCurrentIndex(SaleSearchShowAll);
    q.SpeedButton3->click();
    WaitForWorkers();
    // Still the result of the last search, which shows that the click left the list alone.
    EXPECT_EQ(listed(q), QList<qint64>{1});
    q.ComboBox1Change(SaleSearchShowAll);
    WaitForWorkers();
    EXPECT_EQ(listed(q), (QList<qint64>{2, 1}));
    EXPECT_EQ(scalar("select count(*) from ss_sale"), 2);
}

TEST_F(SaleQueryWindowTest, theListExportWritesTheStateAndPrintTextsTheGridShows) {
    addNote(1, QDate::currentDate(), QStringLiteral("张三五金"), 0, 0); // normal, waiting for its print
    addNote(2, QDate::currentDate(), QStringLiteral("张三五金"), 2, 1); // voided, printed
    addNote(3, QDate::currentDate(), QStringLiteral("张三五金"), 1, 3); // audited, printed three times
    TFrm_SS_SaleQuery1 q;
    open(q);
    const int state = q.cxGDBTV_M->shownColumnOfField(QStringLiteral("billstate"));
    const int print = q.cxGDBTV_M->shownColumnOfField(QStringLiteral("printqty"));
    const int code = q.cxGDBTV_M->shownColumnOfField(QStringLiteral("billcode"));
    ASSERT_GE(state, 0);
    ASSERT_GE(print, 0);
    ASSERT_GE(code, 0);
    QList<int> rows(q.cxGDBTV_M->model()->rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    selectViewRows(q, rows); // the list exports its ticked rows
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("单据.xlsx"));
    // Answers the save dialog with the prepared path, so no window waits for a user.
    const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest&) {
        return ui::SaveFileAnswer{path, 1};
    });
    q.N12->trigger();
    // Put back before the first assert: a failed assert leaves the test, and the handler refers to
    // the local path.
    ui::setSaveFileHandler(previous);
    ASSERT_EQ(messages.lastText(), QStringLiteral("导出成功！已保存到本机电脑上：") + path);
    const QList<kvxtest::ReadSheet> sheets = kvxtest::readXlsx(path);
    ASSERT_EQ(sheets.size(), 1);
    const kvxtest::ReadSheet& sheet = sheets[0];
    // Row 0 of the sheet holds the captions, and the sheet's columns have the same positions as
    // the columns shown in the grid.
    EXPECT_EQ(sheet.at(0, state).text, q.cxGDBTV_M->shownColumn(state).caption);
    QMap<QString, QString> shown; // note number → the state's and the print's text
    for (int r = 1; r < sheet.rows.size(); ++r) {
        // Both fields are stored as numbers. A numeric cell here would mean that the raw value was
        // exported instead of the text the grid shows.
        for (int c : {state, print})
            EXPECT_NE(sheet.at(r, c).kind, office::CellKind::Number) << r << ' ' << c;
        shown.insert(sheet.at(r, code).text, sheet.at(r, state).text + u'|' + sheet.at(r, print).text);
    }
    // Only two of the values have a text: 待打印 for the normal note never printed and 已作废 for the
    // voided one. The audited note printed three times leaves both cells blank.
    EXPECT_EQ(shown, (QMap<QString, QString>{{QStringLiteral("SH000001"), QStringLiteral("|待打印")},
                                             {QStringLiteral("SH000002"), QStringLiteral("已作废|")},
                                             {QStringLiteral("SH000003"), QStringLiteral("|")}}));
}

TEST_F(SaleQueryWindowTest, voidsTheSelectedNotesAndListsTheOneAlreadyVoided) {
    addNote(1);
    addNote(2, QDate::currentDate(), QStringLiteral("张三五金"), 2);
    addNote(3);
    TFrm_SS_SaleQuery1 q;
    open(q);
    ASSERT_EQ(listed(q), (QList<qint64>{3, 2, 1}));
    selectViewRows(q, {0, 1, 2});
    messages.queueAnswer(ui::MessageAnswer::Yes);
    const QString lines = failedLinesOf([&] { q.N1->trigger(); });
    EXPECT_EQ(messages.texts().value(0), QStringLiteral("是否确定作废单据？"));
    // Note 2 was voided before, so it alone is reported, and the other two are voided all the
    // same.
    EXPECT_EQ(lines, QStringLiteral("序号2：单据状态已改变或已删除！\n"));
    EXPECT_EQ(billState(1), 2);
    EXPECT_EQ(billState(3), 2);
    // The list is brought up to date too: the new state and the name of the operator who voided
    // show in the rows, and the notes stay listed.
    EXPECT_EQ(listValue(q, 1, "billstate").toInt(), 2);
    EXPECT_EQ(listValue(q, 3, "billstate").toInt(), 2);
    EXPECT_EQ(listValue(q, 1, "zf_name").toString(), QStringLiteral("管理员"));
    EXPECT_EQ(listed(q), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(logRows(1, QStringLiteral("【作废】单据%")), 1);
    // The refused note gets no log entry, since nothing about it changed.
    EXPECT_EQ(logRows(2, QStringLiteral("%")), 0);
    // Every cell of a voided note has the button-face background.
    const QModelIndex cell = q.cxGDBTV_M->model()->index(0, q.cxGDBTV_M->shownColumnOfField("kh_name"));
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0xF0, 0xF0, 0xF0));
}

TEST_F(SaleQueryWindowTest, unvoidIsRefusedWhileAnotherActiveNoteHoldsTheNumber) {
    // Note 1 was voided and its number typed again for note 2; note 3 is voided under a number of its own.
    addNote(1, QDate::currentDate(), QStringLiteral("张三五金"), 2);
    addNote(2);
    addNote(3, QDate::currentDate(), QStringLiteral("张三五金"), 2);
    exec("update ss_sale set billcode='SH000001' where saleid=2");
    TFrm_SS_SaleQuery1 q;
    open(q);
    ASSERT_EQ(listed(q), (QList<qint64>{3, 2, 1}));
    selectViewRows(q, {0, 2});
    messages.queueAnswer(ui::MessageAnswer::Yes);
    const QString lines = failedLinesOf([&] { q.N2->trigger(); });
    // The 序号 is the row in the list counted from 1, not the id: note 1 stands in the third row.
    EXPECT_EQ(lines, QStringLiteral("序号3：单据编号重复！另一张未作废的送货单已使用此编号，请换一个编号。"
                                    "（单据编号：SH000001）\n"));
    EXPECT_EQ(billState(1), 2);
    // The refusal of one note does not hold up the other; note 3 is active again and has its log
    // entry.
    EXPECT_EQ(billState(3), 0);
    EXPECT_EQ(logRows(1, QStringLiteral("%")), 0);
    EXPECT_EQ(logRows(3, QStringLiteral("【反作废】单据%")), 1);

    // Once the other note is voided in its turn, the first may come back.
    exec("update ss_sale set billstate=2 where saleid=2");
    // The list was not loaded again after the update, so this succeeds only if the number is
    // checked against the stored notes at the time of the action.
    selectViewRows(q, {2});
    messages.queueAnswer(ui::MessageAnswer::Yes);
    q.N2->trigger();
    WaitForWorkers();
    EXPECT_EQ(billState(1), 0);
    EXPECT_EQ(logRows(1, QStringLiteral("【反作废】单据%")), 1);
}

TEST_F(SaleQueryWindowTest, deleteRemovesNormalNotesAndRefusesAVoidedOne) {
    addNote(1);
    addNote(2, QDate::currentDate(), QStringLiteral("张三五金"), 2);
    TFrm_SS_SaleQuery1 q;
    open(q);
    selectViewRows(q, {0, 1});
    messages.queueAnswer(ui::MessageAnswer::Yes);
    const QString lines = failedLinesOf([&] { q.SpBtDelete->click(); });
    EXPECT_EQ(lines, QStringLiteral("序号1：单据已作废或已删除！\n"));
    EXPECT_EQ(listed(q), QList<qint64>{2});
    EXPECT_EQ(scalar("select count(*) from ss_sale where saleid=1"), 0);
    // The rows go with their note, so none are left behind without a header.
    EXPECT_EQ(scalar("select count(*) from ss_saledetail where saleid=1"), 0);
    EXPECT_TRUE(q.ListLoaded);

    // A note deleted elsewhere after the listing: its line, and nothing else changes.
    exec("delete from ss_sale where saleid=2");
    selectViewRows(q, {0});
    messages.queueAnswer(ui::MessageAnswer::Yes);
    // The list still shows note 2 although its record is gone. The action finds nothing to change,
    // reports the row and leaves the list as it is.
    EXPECT_EQ(failedLinesOf([&] { q.N2->trigger(); }), QStringLiteral("序号1：单据状态已改变或已删除！\n"));
    EXPECT_EQ(listed(q), QList<qint64>{2});
}

TEST_F(SaleQueryWindowTest, eachActionIsRefusedWithoutItsRight) {
    addNote(1);
    TFrm_SS_SaleQuery1 q;
    open(q);
    // Changed only after the window has opened, so the refusals show that rights are looked up
    // when an action runs.
    CurrentRoleText = QStringLiteral("普通员工");
    CurrentRightCodes = QStringLiteral("0101202");
    const QString refusal = QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员"
                                           "工目录->员工资料->单据查询中添加【%1】权限！");
    struct Case {
        std::function<void()> action;
        const char* operation;
    };
    const Case cases[] = {
        {[&] { q.N1->trigger(); }, "作废"},       {[&] { q.N2->trigger(); }, "反作废"},
        {[&] { q.SpBtDelete->click(); }, "删除"}, {[&] { q.SpeedButton19->click(); }, "打印"},
        {[&] { q.N11->trigger(); }, "打印"},      {[&] { q.N12->trigger(); }, "导出"}};
    for (const Case& c : cases) {
        messages.clear();
        c.action();
        WaitForWorkers();
        // Exactly one message is expected and no answer is queued: the refusal has to come before
        // any question about the action itself.
        EXPECT_EQ(messages.texts(), QStringList{refusal.arg(QString::fromUtf8(c.operation))});
    }
    EXPECT_EQ(billState(1), 0);
}

TEST_F(SaleQueryWindowTest, modifyOfAPrintedNoteAsksAndNoOpensNothing) {
    addNote(1, QDate::currentDate(), QStringLiteral("张三五金"), 0, 2);
    TFrm_SS_SaleQuery1 q;
    open(q);
    bool opened = false;
    // Watches for the edit window, which must not come up; `opened` turns true only if it does.
    querytest::WhenModal<TFrm_AA_ModalEdit1>([&](TFrm_AA_ModalEdit1* d) {
        opened = true;
        d->reject();
    });
    messages.queueAnswer(ui::MessageAnswer::No);
    // The note has been printed twice, so the modify action asks first, and the queued No has to
    // end it there.
    q.N8->trigger();
    WaitForWorkers();
    EXPECT_EQ(messages.texts().value(0), QStringLiteral("单据已被打印，是否确定再次修改？"));
    EXPECT_FALSE(opened);
}

TEST_F(SaleQueryWindowTest, printsFiveNotesOneByOneLastSelectedFirst) {
    for (int id = 1; id <= 5; ++id)
        addNote(id);
    // Sends the output to a file in the temporary folder instead of a printer.
    dm.frxReport1.printOptions().outputFileName = folder.file(QStringLiteral("printed.pdf"));
    TFrm_SS_SaleQuery1 q;
    open(q);
    selectViewRows(q, {0, 1, 2, 3, 4});
    // The button only builds the menu of styles and prints nothing yet. The test reads the menu,
    // closes it and starts the printing itself with style 1.
    q.SpeedButton19->click();
    ASSERT_TRUE(q.PM_Print);
    QStringList styles;
    for (QAction* a : q.PM_Print->actions())
        styles << a->objectName();
    EXPECT_TRUE(styles.contains(QStringLiteral("DefaultName_1")));  // the note style
    EXPECT_TRUE(styles.contains(QStringLiteral("DefaultName_3")));  // the label style
    EXPECT_FALSE(styles.contains(QStringLiteral("DefaultName_2"))); // no statement style
    q.PM_Print->close();
    q.PrintWithStyle(1);
    WaitForWorkers();
    for (int id = 1; id <= 5; ++id) {
        // Each note counts one print, both in the stored record and in the listed row.
        EXPECT_EQ(printCount(id), 1) << id;
        EXPECT_EQ(listValue(q, id, "printqty").toInt(), 1) << id;
    }
    // The last selected row (the bottom one, the oldest note) first.
    EXPECT_EQ(
        connection->scalar("select group_concat(billid) from (select billid from xt_log order by logid)")
            .toString(),
        QStringLiteral("1,2,3,4,5"));
}

TEST_F(SaleQueryWindowTest, printsTheSelectedNotesInOneReportWithPrintfixed) {
    for (int id = 1; id <= 3; ++id)
        addNote(id);
    dm.frxReport1.printOptions().outputFileName = folder.file(QStringLiteral("printed.pdf"));
    printfixed = true;
    TFrm_SS_SaleQuery1 q;
    open(q);
    selectViewRows(q, {0, 2});
    // With `printfixed` on, the selected notes go into one report, but each is still counted and
    // logged by itself. Note 2, between them in the list, stays at 0.
    q.PrintWithStyle(1);
    WaitForWorkers();
    EXPECT_EQ(printCount(1), 1);
    EXPECT_EQ(printCount(2), 0);
    EXPECT_EQ(printCount(3), 1);
    EXPECT_EQ(listValue(q, 3, "printqty").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from xt_log where opcontent like '【打印】单据%'"), 2);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("printed.pdf"))));
}

TEST_F(SaleQueryWindowTest, exportsThePrintPicturesOfTheSelectedNotes) {
    for (int id = 1; id <= 3; ++id)
        addNote(id);
    TFrm_SS_SaleQuery1 q;
    open(q);
    selectViewRows(q, {0, 2});
    const QString target = folder.file(QStringLiteral("图片"));
    querytest::WhenModal<TFrm_Clt_FrxExport1>([&](TFrm_Clt_FrxExport1* d) {
        // The dialog may still be filling its list of styles, so the handler waits until there is
        // one and the dialog accepts input.
        QTest::qWaitFor([d] { return d->BoxPrintStyle->count() > 0 && d->isEnabled(); });
        d->BoxExportStyle->setCurrentIndex(2); // PNG
        // The test does not create this folder, so files found in it show that the export does.
        d->Edit_OldPath->setText(target + u'/');
        d->BitBtn2->click();
    });
    q.N11->trigger();
    WaitForWorkers();
    const QStringList files = QDir(target).entryList(QDir::Files, QDir::Name);
    // Two notes were selected, and each gives one picture.
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    for (const QString& f : files) {
        EXPECT_TRUE(f.startsWith(QStringLiteral("1_"))) << f.toStdString(); // the current page
        EXPECT_TRUE(f.endsWith(QStringLiteral(".png"))) << f.toStdString();
    }
    // Exporting the picture raises the print count just as printing does, but is logged under a
    // text of its own.
    EXPECT_EQ(printCount(1), 1);
    EXPECT_EQ(printCount(2), 0);
    EXPECT_EQ(printCount(3), 1);
    EXPECT_EQ(listValue(q, 1, "printqty").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from xt_log where opcontent like '【导出打印图片】单据%'"), 2);
}

TEST_F(SaleQueryWindowTest, theOperationLogOfANoteListsItsPrintAndVoid) {
    addNote(1);
    // `addNote` writes only the note and its row, so the entry for the note's creation is added by
    // hand to be the first of the three events.
    exec("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
         "values(0,'管理员',?,'【新增】单据、SH000001',?,1,0)",
         {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
          QStringLiteral("SH000001")});
    dm.frxReport1.printOptions().outputFileName = folder.file(QStringLiteral("printed.pdf"));
    TFrm_SS_SaleQuery1 q;
    open(q);
    selectViewRows(q, {0});
    q.PrintWithStyle(1);
    // Queued after the print and right before the void, whose question it answers.
    messages.queueAnswer(ui::MessageAnswer::Yes);
    q.N1->trigger();
    WaitForWorkers();
    QStringList events;
    querytest::WhenModal<TFrm_Clt_OpLog>([&](TFrm_Clt_OpLog* d) {
        // The log window loads its entries in the background, so they are waited for before being
        // read.
        WaitForWorkers();
        for (int r = 0; r < d->FDM_Master1.rowCount(); ++r)
            events
                << d->FDM_Master1.value(r, d->FDM_Master1.fieldIndex(QStringLiteral("opcontent"))).toString();
        d->reject();
    });
    q.N9->trigger();
    // The trigger returns once the handler has closed the dialog, so the events are complete here;
    // they stand oldest first.
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("【新增】单据")));
    EXPECT_TRUE(events[1].startsWith(QStringLiteral("【打印】单据")));
    EXPECT_TRUE(events[2].startsWith(QStringLiteral("【作废】单据")));
}

// Thirty notes of the day as a shop has them (a few voided, some printed, one without amount); with
// KVX_HOLD_MS set the window stays on the screen for a look.
TEST_F(SaleQueryWindowTest, showsADayOfNotes) {
    const QStringList customers = {
        "深圳市华南五金贸易有限公司", "李记建材",    "王氏电器商行", "广州恒发塑料厂",
        "东莞市长安镇宏达钢材",       "陈师傅装修队"};
    const QStringList goods = {"不锈钢螺丝M6", "铜合页", "门锁", "滑轨"};
    // One transaction covers all the inserts and updates, which saves a commit for each. It is
    // committed before the window opens, as a reader on another connection would not see the notes
    // earlier.
    db::Transaction writes(*connection);
    for (int id = 1; id <= 30; ++id) {
        // Notes 9, 18 and 27 are voided, every fourth note is still unprinted, and note 5 gets a
        // zero amount below, so the list shows the different cell styles side by side.
        addNote(id, QDate::currentDate(), customers[id % customers.size()], id % 9 == 0 ? 2 : 0,
                id % 4 == 0 ? 0 : 1, goods[id % goods.size()]);
        exec("update ss_sale set totalamt=?,totalqty=?,totalprofit=? where saleid=?",
             {id == 5 ? 0.0 : id * 37.5, id == 5 ? 0 : id * 3, id * 6.25, id});
    }
    writes.commit();
    TFrm_SS_SaleQuery1 q;
    q.resize(1300, 720);
    open(q);
    EXPECT_EQ(listed(q).size(), 30);
    // Thirty notes fill a page of 30 exactly and must not open a second one.
    EXPECT_EQ(status(q), QStringLiteral("总记录：30|总页数：1|当前页：1"));
    EXPECT_TRUE(q.updatesEnabled());
    EXPECT_TRUE(q.isEnabled());
    // An unset variable reads as 0, so an ordinary run does not wait.
    if (const int ms = qEnvironmentVariableIntValue("KVX_HOLD_MS"); ms > 0) {
        q.repaint();
        QTest::qWait(ms);
    }
}

TEST(SaleQueryColours, followTheRulesOfTheHeaderCells) {
    struct Case {
        const char* field;
        QVariant value;
        QColor foreground;
        QColor background;
        bool bold;
    };
    // `QColor()` is an invalid colour and stands for one the rule leaves unset. A zero amount
    // turns grey and loses its bold, while a zero `billstate` keeps a bold colour of its own and a
    // field without a rule is left alone.
    const Case cases[] = {
        {"totalamt", 12.5, Qt::white, AmountFontColor, true},
        {"totalamt", 0.0, QColor(0x80, 0x80, 0x80), QColor(), false},
        {"totalqty", 3, QtyFontColor, QColor(), true},
        {"totalprofit", 1.5, Qt::white, QColor(0x00, 0xA6, 0x53), true},
        {"billstate", 0, QColor(0xFF, 0x35, 0x9A), QColor(), true},
        {"m_t_fuserdef2", 0, QColor(0x80, 0x80, 0x80), QColor(), false},
        {"kh_name", 0, QColor(), QColor(), false},
    };
    for (const Case& c : cases) {
        ui::CellStyle style;
        // The rule is a static function of field and value, so it is checked without a window or
        // stored notes.
        TFrm_SS_SaleQuery1::CustomDrawBillCell(QLatin1String(c.field), c.value, style);
        EXPECT_EQ(style.foreground, c.foreground) << c.field;
        EXPECT_EQ(style.background, c.background) << c.field;
        EXPECT_EQ(style.bold, c.bold) << c.field;
    }
}

} // namespace
