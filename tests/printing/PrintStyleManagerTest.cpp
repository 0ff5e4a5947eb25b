/*
 * Drives the print style manager and its editor through their real buttons, against a temporary
 * program folder and its database. A test usually prepares rows or files, opens the window,
 * clicks, and then compares the listed styles, the pr_printcfg table, the template files under
 * Print and the recorded messages. Loading and saving run on workers, so the helpers wait for
 * these to end before anything is checked. File dialogs, the preview and the designer are replaced
 * by hooks, and failed writes are provoked in a child process.
 */
#include "PrintFixture.h"

#include "core/MyAnonymousProcedure.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/designer/DesignTemplate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/SaveFileDialog.h"
#include "printing/PR_PrintCfgEdit1.h"
#include "printing/PR_PrintCfgList.h"
#include "printing/PrintStyleStore.h"
#include "printing/PrintingCommands.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/MainCommands.h"
#include "support/FileSizeLimit.h"

#include "shell/CategoryTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// A file that can't be opened reads as empty, so a non-empty result also shows that it exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed when the function returns, so the bytes are on disk for the next step. A
// failed ASSERT leaves this helper only, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// qWaitFor keeps the event loop running, which lets results that workers post to the main thread
// arrive during the wait.
bool workersDone() {
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000);
}

// The manager shown (not modally) over the styles of the program folder, with an administrator logged in.
class PrintStyleManagerTest : public PrintFixture {
protected:
    std::unique_ptr<TFrm_PR_PrintCfgList> window;

    // Role and right codes are globals read by the program, so a test of missing rights overwrites
    // both before it opens the window.
    PrintStyleManagerTest() {
        CurrentRoleText = QStringLiteral("管理员权限");
        CurrentRightCodes.clear();
    }
    // Workers end first because they may still report to the window. The file dialog handlers are
    // global and capture locals of the test, so they are removed before another test can run into
    // them.
    ~PrintStyleManagerTest() override {
        WaitForWorkers();
        window.reset();
        ui::setOpenFileHandler({});
        ui::setSaveFileHandler({});
        CurrentRoleText.clear();
    }
    // Creates the window only on request, so that a test can first add styles, triggers or rights
    // that the first load should meet.
    void open() {
        window = std::make_unique<TFrm_PR_PrintCfgList>();
        window->show();
        loaded();
    }
    void loaded() {
        ASSERT_TRUE(workersDone());
        QApplication::processEvents();
    }
    // The position of a top-level node is also the kind stored in the flag column: 0, 1 or 2.
    // Setting the current item alone is not relied on, so the click handler is called as well; it
    // lists the kind anew.
    void clickNode(int kind) {
        QTreeWidgetItem* node = window->TreeView1->topLevelItem(kind);
        window->TreeView1->setCurrentItem(node);
        window->TreeView1Click();
        loaded();
    }
    // Reads the rows in table order, so comparing with a list checks the sorting as well as the
    // content.
    QStringList listed(const char* field = "stylename") {
        QStringList out;
        const db::MemTable& t = window->FDM_Master1;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.value(r, t.fieldIndex(field)).toString();
        return out;
    }
    void focusRow(int row) {
        window->FDM_Master1.moveTo(row);
        QApplication::processEvents();
    }
    // Writes the row straight to the database and creates no template file. An open window shows
    // it only after its node is clicked again. Without a file name it is built from the number:
    // curno 3 gives ss_sale3.fr3.
    void addStyle(int id, const QString& name, int flag, int curno, int defaultStyle,
                  const QString& file = {}) {
        connection->execute("insert into pr_printcfg(printcfgid,stylename,DefaultName,MydefineName,remark,"
                            "PrintFile,curno,flag,defaultstyle) values(?,?,'送货单','送货单','',?,?,?,?)",
                            {id, name, file.isEmpty() ? QStringLiteral("ss_sale%1.fr3").arg(curno) : file,
                             curno, flag, defaultStyle});
    }
    // Runs `act` on the editor the button opens once it has loaded, and closes it when `act` left it open.
    void inEditor(QPushButton* button, std::function<void(TFrm_PR_PrintCfgEdit1&)> act) {
        // Stays false if an ASSERT inside the callback fails, since that leaves only the lambda;
        // the check after the click then reports it.
        bool ran = false;
        // Queued before the click, because the click doesn't return while the modal editor is
        // open. The callback runs inside the editor's own event loop.
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<TFrm_PR_PrintCfgEdit1*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && editor->isEnabled(); }, 5000));
            act(*editor);
            ran = true;
            // A save that `act` started may still be running and may close the editor itself, so
            // the visibility is looked at only afterwards.
            EXPECT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0; }, 5000));
            if (editor->isVisible())
                editor->reject();
        });
        button->click();
        EXPECT_TRUE(ran);
    }
    // Types into the editor and saves.
    static void save(TFrm_PR_PrintCfgEdit1& editor, const QString& name, const QString& header = {}) {
        // An empty header leaves the title field as the editor loaded it, so it can't be used to
        // clear the title.
        editor.Edit1->setText(name);
        if (!header.isEmpty())
            editor.Edit2->setText(header);
        editor.BitBtn2->click();
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
    }
    // Counts the styles of all kinds; a fresh program folder has three.
    qint64 styles() { return scalar("select count(*) from pr_printcfg"); }
    QString sample(const char* name) { return folder.file(QStringLiteral("Print_bak/") + name); }
};

TEST_F(PrintStyleManagerTest, eachNodeListsItsKindWithDefaultStylesFirst) {
    // 乙 has the higher number but is marked as default, so it must come before 丙: the mark
    // outranks the number.
    addStyle(10, "乙", 0, 3, 1);
    addStyle(11, "丙", 0, 2, 0);
    open();
    EXPECT_EQ(window->windowTitle(), "打印配置");
    EXPECT_EQ(window->TreeView1->topLevelItemCount(), 3);
    // Every node shows the tree pictures of the program: one for a node, another for the selected one.
    for (int i = 0; i < 3; ++i) {
        const QIcon icon = window->TreeView1->topLevelItem(i)->icon(0);
        ASSERT_FALSE(icon.isNull()) << i;
        // Equal cache keys mean the nodes share the program's icon rather than one that merely
        // looks alike.
        EXPECT_EQ(icon.cacheKey(), TreeNodeIcon().cacheKey()) << i;
        EXPECT_NE(icon.pixmap(16, QIcon::Normal).toImage(), icon.pixmap(16, QIcon::Selected).toImage()) << i;
    }
    EXPECT_EQ(listed(), QStringList({"标准送货单", "乙", "丙"}));
    clickNode(2);
    EXPECT_EQ(window->StyleType, 2);
    EXPECT_EQ(listed(), QStringList{"标准送货标签"});
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(PrintStyleManagerTest, aNewStyleCopiesTheSampleUnderTheNextNumberAndIsAppended) {
    // Numbers 1 and 3 are now taken, and the editor must offer 4: the next number follows the
    // highest one and doesn't fill the gap at 2.
    addStyle(10, "乙", 0, 3, 0);
    open();
    inEditor(window->BitBtn2, [&](TFrm_PR_PrintCfgEdit1& editor) {
        EXPECT_EQ(editor.Edit3->text(), "ss_sale4.fr3");
        EXPECT_EQ(editor.Edit2->text(), "送货单");
        EXPECT_FALSE(editor.ComboBox1->isEnabled());
        editor.Edit4->setText("二联单");
        editor.CheckBox1->setChecked(true);
        save(editor, "新样式");
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(fileBytes(folder.file("Print/ss_sale4.fr3")), fileBytes(sample("Sample_Sale.fr3")));
    // Joining the columns checks the whole row at once: both names, the remark from Edit4, number
    // 4, kind 0 and the default mark set by CheckBox1.
    EXPECT_EQ(connection
                  ->scalar("select DefaultName||'|'||MydefineName||'|'||remark||'|'||curno||'|'||flag||'|'||"
                           "defaultstyle from pr_printcfg where stylename='新样式'")
                  .toString(),
              "送货单|送货单|二联单|4|0|1");
    // Although marked as default, the new style stands after 乙: saving appends the row and doesn't
    // sort the list again.
    EXPECT_EQ(listed().last(), "新样式");
    EXPECT_EQ(listed("PrintFile").last(), "ss_sale4.fr3");
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(PrintStyleManagerTest, anImportTakesOnlyAFileThatReadsAsATemplate) {
    const QString good = folder.file("Invoice.fr3");
    QFile::copy(sample("Sample_Sale.fr3"), good);
    const QString bad = folder.file("bad.fr3");
    writeFile(bad, "<html>not a report</html>");
    open();
    // The handler returns this variable by reference capture, so changing it later makes the next
    // import pick the other file.
    QString picked = bad;
    ui::setOpenFileHandler([&](const ui::OpenFileRequest&) { return picked; });
    inEditor(window->BitBtn10, [&](TFrm_PR_PrintCfgEdit1& editor) {
        // The file's base name is proposed as the style name. The content is refused only on
        // saving, and the editor then stays open.
        EXPECT_EQ(editor.Edit1->text(), "bad");
        save(editor, "坏模板");
        EXPECT_TRUE(editor.isVisible());
    });
    // Closing the editor over the refused name then asks before the typed name goes.
    EXPECT_FALSE(messages.texts().filter("不是本程序的报表模板").isEmpty())
        << messages.texts().join("|").toStdString();
    EXPECT_EQ(messages.lastText(), "当前样式尚未保存，是否确定放弃？");
    EXPECT_FALSE(QFile::exists(folder.file("Print/ss_sale2.fr3")));
    EXPECT_EQ(styles(), 3);

    picked = good;
    inEditor(window->BitBtn10, [&](TFrm_PR_PrintCfgEdit1& editor) {
        EXPECT_EQ(editor.Edit1->text(), "Invoice");
        // Clicked directly instead of through save, so that the proposed name is stored untouched.
        editor.BitBtn2->click();
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
    });
    EXPECT_EQ(fileBytes(folder.file("Print/ss_sale2.fr3")), fileBytes(good));
    EXPECT_EQ(listed().last(), "Invoice");
}

TEST_F(PrintStyleManagerTest, aRefusedNewStyleLeavesNoFileAndABlankNameIsRefused) {
    open();
    inEditor(window->BitBtn2, [&](TFrm_PR_PrintCfgEdit1& editor) {
        // Three blanks count as an empty name.
        save(editor, "   ");
        EXPECT_EQ(messages.lastText(), "样式名称不能为空，请重新输入！");
        save(editor, "标准送货单");
        EXPECT_EQ(messages.lastText(), "样式名称重复！");
        EXPECT_TRUE(editor.isVisible());
    });
    // Neither refusal may leave a copied template behind under the number the new style would have
    // had.
    EXPECT_FALSE(QFile::exists(folder.file("Print/ss_sale2.fr3")));
    EXPECT_EQ(styles(), 3);
    EXPECT_EQ(listed(), QStringList{"标准送货单"});
}

TEST_F(PrintStyleManagerTest, anEditWritesOnlyTheChangedColumnsAndNothingWithoutAChange) {
    addStyle(10, "乙", 0, 2, 0);
    connection->execute("create table t_updates(n integer)");
    // Adds one row to t_updates for each updated style, so a save that writes unchanged values
    // would show up as well.
    connection->execute("create trigger t_count after update on pr_printcfg begin "
                        "insert into t_updates values(1); end");
    open();
    focusRow(0);
    inEditor(window->BitBtn8, [&](TFrm_PR_PrintCfgEdit1& editor) {
        EXPECT_EQ(editor.Edit1->text(), "标准送货单");
        EXPECT_EQ(editor.Edit3->text(), "ss_sale1.fr3");
        editor.BitBtn2->click();
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(scalar("select count(*) from t_updates"), 0);
    EXPECT_TRUE(messages.requests().isEmpty());

    inEditor(window->BitBtn8, [&](TFrm_PR_PrintCfgEdit1& editor) {
        // Someone else changes the description meanwhile; only the title is written.
        connection->execute("update pr_printcfg set remark='另一处' where printcfgid=1");
        // Saves the name as it was and a new title. Had the editor written all its fields, the
        // remark it loaded earlier would replace 另一处.
        save(editor, "标准送货单", "出库单");
    });
    EXPECT_EQ(
        connection->scalar("select MydefineName||'|'||remark from pr_printcfg where printcfgid=1").toString(),
        "出库单|另一处");
    // The listed row shows the new title and also the remark changed elsewhere, so the row is read
    // again after saving.
    EXPECT_EQ(listed("MydefineName").first(), "出库单");
    EXPECT_EQ(listed("remark").first(), "另一处");
}

TEST_F(PrintStyleManagerTest, aRenameToAnotherStyleOfTheKindIsRefusedButNotToAnotherKindsName) {
    addStyle(10, "乙", 0, 2, 0);
    open();
    focusRow(1);
    inEditor(window->BitBtn8, [&](TFrm_PR_PrintCfgEdit1& editor) {
        save(editor, "标准送货单");
        EXPECT_EQ(messages.lastText(), "保存失败！样式名称重复！");
        EXPECT_TRUE(editor.isVisible());
        // Drops the expected refusal, so that the later check for no messages covers only the
        // second, permitted save.
        messages.clear();
        // This name belongs to a style of kind 2, while the edited one is of kind 0; names have to
        // differ only within a kind.
        save(editor, "标准送货标签");
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(listed(), QStringList({"标准送货单", "标准送货标签"}));
    // A new case of its own name is no clash.
    addStyle(11, "Invoice", 0, 3, 0);
    // Loads the list again, because the style was added behind the window's back; it is then the
    // third row, index 2.
    clickNode(0);
    focusRow(2);
    // Only the case differs from the style's own name, so the duplicate check must leave out the
    // row being edited.
    inEditor(window->BitBtn8, [&](TFrm_PR_PrintCfgEdit1& editor) { save(editor, "INVOICE"); });
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(connection->scalar("select stylename from pr_printcfg where printcfgid=11").toString(),
              "INVOICE");
}

TEST_F(PrintStyleManagerTest, restoringPutsTheSampleBackAlsoForAMissingFile) {
    open();
    const QString file = folder.file("Print/ss_sale1.fr3");
    writeFile(file, "changed");
    window->BitBtn9->click();
    EXPECT_EQ(messages.texts(), QStringList({"是否确定恢复默认样式？", "恢复成功！"}));
    EXPECT_EQ(fileBytes(file), fileBytes(sample("Sample_Sale.fr3")));
    // Restoring must create the file anew, not just overwrite an existing one.
    QFile::remove(file);
    window->BitBtn9->click();
    EXPECT_EQ(fileBytes(file), fileBytes(sample("Sample_Sale.fr3")));
    // Answers the next question with No. The earlier clicks went ahead without a queued answer, so
    // the recorder confirms by default.
    messages.queueAnswer(ui::MessageAnswer::No);
    writeFile(file, "changed");
    window->BitBtn9->click();
    EXPECT_EQ(fileBytes(file), "changed");
}

// A file-size limit in a child process stands for a full disk: the 11 KB sample is buffered whole and
// reaches the disk only when the file is committed.
TEST_F(PrintStyleManagerTest, aRestoreThatCannotBeWrittenKeepsTheTemplateAndSaysSo) {
    open();
    const QString file = folder.file("Print/ss_sale1.fr3");
    writeFile(file, "changed by the operator");
    // The sample has to be larger than the limit set below; otherwise the write would succeed and
    // the test would prove nothing.
    ASSERT_GT(fileBytes(sample("Sample_Sale.fr3")).size(), 4096);
    // Messages recorded in the child don't reach this process, so they are handed back as text.
    // The files are shared, and the checks on them can be made here.
    const QString said = kvxtest::runWithFileSizeLimit(4096, [&] {
        window->BitBtn9->click();
        return messages.texts().join(QLatin1Char('|'));
    });
    EXPECT_EQ(said, QStringLiteral("是否确定恢复默认样式？|恢复失败！"));
    EXPECT_EQ(fileBytes(file), "changed by the operator");
    // A leftover temporary file would carry the template's name with a suffix, such as
    // ss_sale1.fr3.abc; hidden files are looked at too.
    EXPECT_FALSE(
        QDir(folder.file("Print")).entryList(QDir::Files | QDir::Hidden).join('|').contains(".fr3."));
}

TEST_F(PrintStyleManagerTest, anImportThatCannotBeWrittenKeepsTheFileUnderItsNameAndAddsNoStyle) {
    // The file name for number 2 is already occupied by a file that no style in the table uses,
    // and a failed import must not cost its content.
    const QString target = folder.file("Print/ss_sale2.fr3");
    writeFile(target, "an older template");
    const int before = styles();
    const QString said = kvxtest::runWithFileSizeLimit(4096, [&] {
        // Calls the storing function without the window or editor; it returns the text to show the
        // operator.
        return AddPrintStyle(0, 2, QStringLiteral("ss_sale2.fr3"), sample("Sample_Sale.fr3"),
                             {QStringLiteral("导入的样式"), QStringLiteral("送货单"), {}, false}, nullptr);
    });
    EXPECT_EQ(said, QStringLiteral("保存失败！"));
    EXPECT_EQ(fileBytes(target), "an older template");
    EXPECT_EQ(styles(), before);
}

TEST_F(PrintStyleManagerTest, deletingRemovesTheSelectedStylesWithTheirFilesAndListsTheFailures) {
    // Creates ids 12 to 14 with the files ss_sale2 to ss_sale4, so id 13 in the trigger below is
    // 样式3.
    for (int n = 2; n <= 4; ++n) {
        addStyle(10 + n, QStringLiteral("样式%1").arg(n), 0, n, 0);
        QFile::copy(sample("Sample_Sale.fr3"), folder.file(QStringLiteral("Print/ss_sale%1.fr3").arg(n)));
    }
    connection->execute("create trigger t_keep before delete on pr_printcfg when old.printcfgid=13 begin "
                        "select raise(abort,'kept'); end");
    open();
    ASSERT_EQ(listed(), QStringList({"标准送货单", "样式2", "样式3", "样式4"}));
    window->cxGDBTV_M->clearSelection();
    // Row 0, the standard style, is left out of the selection, so its row and file must survive.
    for (int row : {1, 2, 3})
        window->cxGDBTV_M->selectionModel()->select(window->cxGDBTV_M->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString reported;
    QTimer poll;
    // The list of failures opens as a modal dialog that would block the test. The timer also fires
    // inside the dialog's event loop, so it can read the text and close it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<TFrm_Clt_ShowBillInfo*>(QApplication::activeModalWidget())) {
            reported = dialog->Memo1->toPlainText();
            dialog->close();
        }
    });
    poll.start(10);
    window->BitBtn7->click();
    loaded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 5000));
    // The number is the position in the list counted from 1: 样式3 is at index 2 and is reported as
    // 3.
    EXPECT_EQ(reported.trimmed(), "序号3：删除失败！");
    EXPECT_EQ(listed(), QStringList({"标准送货单", "样式3"}));
    EXPECT_FALSE(QFile::exists(folder.file("Print/ss_sale2.fr3")));
    // The row could not be deleted, so its template has to stay, or the style would be left
    // without a file.
    EXPECT_TRUE(QFile::exists(folder.file("Print/ss_sale3.fr3")));
    EXPECT_FALSE(QFile::exists(folder.file("Print/ss_sale4.fr3")));
    EXPECT_TRUE(QFile::exists(folder.file("Print/ss_sale1.fr3")));
    // Three original styles plus three added make six, less the two deleted.
    EXPECT_EQ(styles(), 4);
}

TEST_F(PrintStyleManagerTest, designAndPreviewTellOfAMissingFileAndNeverFollowAPath) {
    open();
    QFile::remove(folder.file("Print/ss_sale1.fr3"));
    window->BitBtn1->click();
    window->BitBtn5->click();
    EXPECT_EQ(messages.texts(), QStringList({"样式文件不存在或丢失！", "样式文件不存在或丢失！"}));
    messages.clear();
    // Such a name would lead out of the Print folder. It is written directly to the table, and the
    // node is clicked again so that the window works with it.
    connection->execute("update pr_printcfg set PrintFile='../TP_datacfg9.1.mdb' where printcfgid=1");
    clickNode(0);
    const QByteArray data = fileBytes(folder.dataFile());
    window->BitBtn5->click();
    window->BitBtn9->click();
    // One message comes from the preview and two from restoring, which asks for confirmation
    // before it refuses the name.
    EXPECT_EQ(messages.requests().size(), 3);
    EXPECT_TRUE(messages.texts().first().contains("无效")) << messages.texts().first().toStdString();
    EXPECT_TRUE(messages.lastText().contains("无效"));
    EXPECT_FALSE(fileBytes(folder.dataFile()).isEmpty());
}

TEST_F(PrintStyleManagerTest, designOpensTheDesignerOnTheStylesTemplateWithoutCountingAnything) {
    open();
    QString designed;
    // Takes the place of the designer and notes which template the report has loaded. The hook is
    // global and refers to a local variable, so the previous one is put back right after the
    // click.
    const auto previous = report::setDesignerHook(
        [&](report::designer::DesignerWindow&) { designed = dm.frxReport1.fileName(); });
    window->BitBtn1->click();
    report::setDesignerHook(previous);
    EXPECT_EQ(designed, folder.file("Print/ss_sale1.fr3"));
    // No note rows may be loaded just to design a style.
    EXPECT_EQ(dm.FDM_PrintData1.rowCount(), 0);
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(PrintStyleManagerTest, previewNeedsNoRightWhileDesignAndRestoreDo) {
    // A role other than administrator, holding only the code that the main window's print
    // configuration command asks for.
    CurrentRoleText = QStringLiteral("其他权限");
    CurrentRightCodes = QStringLiteral("0101502");
    open();
    int previews = 0;
    dm.frxReport1.setPreviewHook([&](report::PreviewDialog& dialog) {
        ++previews;
        // Closes the preview from the event loop, since the click would otherwise not return.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    });
    window->BitBtn5->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
    window->BitBtn1->click();
    window->BitBtn9->click();
    // The same refusal twice, once for designing and once for restoring. No confirmation question
    // stands between them, so restoring checks the right before it asks.
    EXPECT_EQ(messages.texts(),
              QStringList(2,
                          "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
                          "打印配置中添加【修改】权限！"));
}

TEST_F(PrintStyleManagerTest, exportingCopiesTheTemplateToTheChosenFile) {
    open();
    QString proposed;
    const QString target = folder.file("exported.fr3");
    ui::setSaveFileHandler([&](const ui::SaveFileRequest& r) {
        proposed = r.fileName;
        return ui::SaveFileAnswer{target, 1};
    });
    window->BitBtn4->click();
    // The proposal is built from the style's name, not from its template file ss_sale1.fr3.
    EXPECT_EQ(proposed, "标准送货单.fr3");
    EXPECT_EQ(messages.lastText(), "导出成功！");
    EXPECT_EQ(fileBytes(target), fileBytes(folder.file("Print/ss_sale1.fr3")));
}

TEST_F(PrintStyleManagerTest, anEmptyKindLetsOnlyAddAndImportOpenTheEditor) {
    connection->execute("delete from pr_printcfg where flag=1");
    open();
    clickNode(1);
    ASSERT_TRUE(listed().isEmpty());
    // With no row to work on, these buttons must do nothing and stay silent; a modal window opened
    // here would block the loop.
    for (QPushButton* b : {window->BitBtn1, window->BitBtn8, window->BitBtn4, window->BitBtn9,
                           window->BitBtn7, window->BitBtn5})
        b->click();
    EXPECT_TRUE(messages.requests().isEmpty());
    inEditor(window->BitBtn2, [&](TFrm_PR_PrintCfgEdit1& editor) {
        // Numbers are counted per kind, so the emptied kind starts at 1 again, with its own file
        // prefix and its own sample.
        EXPECT_EQ(editor.Edit3->text(), "ss_account1.fr3");
        save(editor, "新对账单");
    });
    EXPECT_EQ(listed(), QStringList{"新对账单"});
    EXPECT_EQ(fileBytes(folder.file("Print/ss_account1.fr3")), fileBytes(sample("Sample_Account.fr3")));
}

TEST(PrintingCommandsTest, theMainWindowsPrintConfigurationCommandIsAvailableOnceRegistered) {
    // Handlers are global, so an empty one is set first; the command then counts as unavailable
    // whatever was registered before.
    SetCommandHandler(QStringLiteral("B_T_Dypz"), {});
    EXPECT_FALSE(CommandAvailable(QStringLiteral("B_T_Dypz")));
    RegisterPrintingCommands();
    EXPECT_TRUE(CommandAvailable(QStringLiteral("B_T_Dypz")));
    EXPECT_EQ(FindMainCommand(QStringLiteral("B_T_Dypz"))->rightCode, std::string("0101502"));
}

} // namespace
