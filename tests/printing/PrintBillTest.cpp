/*
 * Follows notes, statements and labels through PrintBill on its different ways: direct print,
 * preview, designer and export. Each test compares the returned status with the prepared pages,
 * the stored print count and the log. PrintPreviewFlag sends a note to the preview, where a hook
 * carries out the test's action and closes the dialog so that PrintBill can return. Save dialogs
 * are answered by a handler that a test installs and then puts back. The common rule is that a
 * note counts once for a call that really put it out, and otherwise not at all.
 */
#include "PrintFixture.h"

#include "platform/db/MemTable.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TextObject.h"
#include "platform/report/designer/DesignTemplate.h"
#include "platform/ui/SaveFileDialog.h"
#include "printing/PrintData.h"

#include "platform/ui/SaveFileDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTimer>

namespace {

using Status = PrintBillResult::Status;

// Collects the texts made from the template object of that name, page by page. An object in a
// repeated band gives one text for each time the band was printed, so the length of the result is
// also a count.
QStringList contents(const report::PreparedReport& prepared, const QString& name) {
    QStringList out;
    for (const report::PreparedPage& page : prepared.pages)
        for (const report::PreparedItem& item : page.items)
            if (item.object->name == name)
                out << item.content;
    return out;
}

// Sees every event of the application while it lives.
class EventWatch : public QObject {
public:
    explicit EventWatch(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen)) {
        // Qt drops the filter by itself when the watch is destroyed.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // False lets the event go on to its receiver, so watching changes nothing.
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

class PrintBillTest : public PrintFixture {
protected:
    // Runs `act` on the preview once it is shown, then closes it.
    void onPreview(std::function<void(report::PreviewDialog&)> act) {
        // The hook holds its own copy of the action because it stays installed after this helper
        // returns, until another call replaces it.
        dm.frxReport1.setPreviewHook([this, act](report::PreviewDialog& dialog) {
            ++previews;
            // The action waits for the dialog's event loop, since the hook is called before that
            // loop runs. With the dialog as context, the timer is dropped if the dialog goes
            // first. The reject ends the modal loop and lets PrintBill return.
            QTimer::singleShot(0, &dialog, [&dialog, act] {
                act(dialog);
                dialog.reject();
            });
        });
    }
    // Counts the previews opened since the test began, so a test that loops over styles sets it
    // back itself.
    int previews = 0;
};

TEST_F(PrintBillTest, aDirectPrintWritesTheNoteAndThenCountsItOnce) {
    const int id = storeNote(7, 30);
    // From here on, direct printing writes to the PDF at this path instead of to a printer.
    const QString pdf = printToFile();
    const PrintBillResult r = PrintBill(request(id, NoteStyle));
    ASSERT_EQ(r.status, Status::Printed) << r.error.toStdString();
    EXPECT_TRUE(r.recorded);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("送货单")));
    EXPECT_TRUE(text.contains(QStringLiteral("深圳市华南")));
    // The title is the company's short name followed by the title of the style.
    EXPECT_EQ(contents(dm.frxReport1.prepared(), "Title").value(0), QStringLiteral("华南五金送货单"));
    // The last of the 30 rows shows that the later pages were written too.
    EXPECT_TRUE(text.contains(QStringLiteral("产品30")));
    EXPECT_EQ(printCount(id), 1);
    EXPECT_EQ(logRows(id), 1);
    // Joining the fields lets one comparison cover the operation, the note number, the flag and
    // the user.
    EXPECT_EQ(connection
                  ->scalar("select opcontent||'|'||billcode||'|'||logflag||'|'||op_name from xt_log "
                           "where billid=?",
                           {id})
                  .toString(),
              QStringLiteral("【打印】单据【标准送货单】|%1|0|管理员").arg(billCode(id)));
    EXPECT_EQ(r.billCode, billCode(id));
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(PrintBillTest, printingThreeTimesCountsThreeAndRaisesOnlyWithRaiseFlagOne) {
    const int id = storeNote(3, 2);
    printToFile();
    db::MemTable list;
    db::Statement st = connection->prepare("select saleid, printqty from ss_sale");
    // Loaded once before printing, so whatever the list shows later comes from being raised and
    // not from the database.
    list.load(st);
    PrintRequest r = request(id, NoteStyle);
    r.dataSet = &list;
    r.raiseFlag = 1;
    PrintBill(r);
    PrintBill(r);
    r.raiseFlag = 2;
    PrintBill(r);
    EXPECT_EQ(printCount(id), 3);
    EXPECT_EQ(logRows(id), 3);
    ASSERT_TRUE(list.locate("saleid", id));
    // The stored count is 3, but the third call had flag 2 and left the list at 2.
    EXPECT_EQ(list.integer("printqty"), 2);
}

TEST_F(PrintBillTest, aFailedPrintIsToldWithItsReasonAndCountsNothing) {
    const int id = storeNote(4, 2);
    // The cases run in this order on one folder and one database, and each leaves its damage
    // behind. The third writes the template that the second removed, the fourth replaces it with a
    // readable one, and the last changes the style's row. A new case has to fit into that chain.
    const struct {
        const char* name;
        std::function<void()> arrange;
        int style;
        const char* reason;
    } cases[] = {
        {"no such style", [] {}, 99, "打印样式不存在"},
        {"template file missing", [&] { QFile::remove(folder.file("Print/ss_sale1.fr3")); }, NoteStyle,
         "不存在"},
        {"template not readable",
         [&] {
             QFile f(folder.file("Print/ss_sale1.fr3"));
             f.open(QIODevice::WriteOnly);
             // The elements are never closed, so the file exists but cannot be parsed.
             f.write("<Report><Page>");
         },
         NoteStyle, "打印模板无法读取"},
        {"an expression nested 8,000 brackets deep",
         [&] {
             report::ReportTemplate stored;
             auto* memo = stored.addPage()
                              .addBand(report::BandType::MasterData, QStringLiteral("MasterData1"), 10)
                              .add<report::TextObject>();
             memo->name = QStringLiteral("Memo1");
             // Gives "[((…1…))]" with 8,000 brackets on each side. The template itself loads, so
             // the failure has to come from the expression, as an ordinary error with a reason.
             memo->text = QStringLiteral("[%1]").arg(QString(8000, QLatin1Char('(')) + QLatin1Char('1') +
                                                     QString(8000, QLatin1Char(')')));
             ASSERT_EQ(report::saveTemplate(folder.file("Print/ss_sale1.fr3"), stored), "");
         },
         NoteStyle, "嵌套"},
        {"file name leaving the folder",
         [&] {
             // The name leads out of the Print folder to a file beside it and must be refused as
             // invalid instead of being read as a template.
             connection->execute(
                 "update pr_printcfg set PrintFile='../TP_datacfg9.1.mdb' where printcfgid=1");
         },
         NoteStyle, "无效"},
    };
    printToFile();
    for (const auto& c : cases) {
        // Without this, the count of one message below would include those of the earlier cases.
        messages.clear();
        c.arrange();
        const PrintBillResult r = PrintBill(request(id, c.style));
        EXPECT_EQ(r.status, Status::Failed) << c.name;
        ASSERT_EQ(messages.requests().size(), 1) << c.name;
        EXPECT_TRUE(messages.lastText().contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << messages.lastText().toStdString();
        EXPECT_EQ(printCount(id), 0) << c.name;
        EXPECT_EQ(logRows(id), 0) << c.name;
    }
}

TEST_F(PrintBillTest, withoutAPrinterTheNoteIsNotCounted) {
    // This test does not redirect to a file, so on a machine with printers it would print on
    // paper.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    const int id = storeNote(5, 1);
    const PrintBillResult r = PrintBill(request(id, NoteStyle));
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("打印机"))) << messages.lastText().toStdString();
    EXPECT_EQ(printCount(id), 0);
    EXPECT_EQ(logRows(id), 0);
}

TEST_F(PrintBillTest, aPreviewCountsTheNoteOnlyWhenItIsPrintedFromThere) {
    PrintPreviewFlag = true;
    const int id = storeNote(6, 3);
    // Opening and closing the preview without doing anything there leaves the note uncounted.
    onPreview([](report::PreviewDialog&) {});
    EXPECT_EQ(PrintBill(request(id, NoteStyle)).status, Status::Shown);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(printCount(id), 0);

    // The preview's own print goes through the printer dialog; its outcomes are given here.
    onPreview([](report::PreviewDialog& dialog) {
        // The cancelled outcome adds nothing. A default result stands for a successful print, and
        // although two of them follow, the note's count ends at 1.
        emit dialog.printed({report::PrintResult::Status::Cancelled, {}});
        emit dialog.printed({});
        emit dialog.printed({});
    });
    const PrintBillResult r = PrintBill(request(id, NoteStyle));
    EXPECT_EQ(r.status, Status::Printed);
    EXPECT_EQ(printCount(id), 1) << "one print call counts once";
    EXPECT_EQ(logRows(id), 1);
}

// Every export of the preview, PDF included, proposes the note's number as the file name.
TEST_F(PrintBillTest, aPreviewProposesTheNoteNumberToEveryExport) {
    PrintPreviewFlag = true;
    const int id = storeNote(6, 3);
    QStringList proposed;
    onPreview([&](report::PreviewDialog& dialog) {
        // An empty answer means that the dialog was cancelled, so the proposed name is recorded
        // but no file is written. The previous handler is returned and put back after the loop.
        const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest& r) {
            proposed << r.fileName;
            return ui::SaveFileAnswer{};
        });
        for (QAction* action : dialog.exportMenu()->actions())
            action->trigger();
        ui::setSaveFileHandler(previous);
    });
    EXPECT_EQ(PrintBill(request(id, NoteStyle)).status, Status::Shown);
    ASSERT_FALSE(proposed.isEmpty());
    // The PDF entry is the first in the menu; the other entries may differ from it in the suffix
    // alone.
    EXPECT_EQ(proposed.first(), billCode(id) + QStringLiteral(".pdf"));
    for (const QString& name : proposed)
        EXPECT_TRUE(name.startsWith(billCode(id) + QLatin1Char('.'))) << name.toStdString();
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
}

// Every way a note goes out gives back the number of the note printed; a statement has none, and a
// statement previewed after a note proposes no note's number for its exports.
TEST_F(PrintBillTest, thePrintResultCarriesTheNumberOfThePrintedNote) {
    // The third argument holds the label counts of the rows. Note 15 has one label, and note 16
    // has none.
    const int id = storeNote(15, 2, {1});
    const int bare = storeNote(16, 2);
    printToFile();
    // Works on a copy, so the request passed in keeps its own flag.
    const auto exporting = [](PrintRequest r) {
        r.exportFlag = true;
        return r;
    };
    const struct {
        const char* name;
        bool preview;
        PrintRequest request;
        QString number;
    } cases[] = {
        {"direct print", false, request(id, NoteStyle), billCode(id)},
        {"preview", true, request(id, NoteStyle), billCode(id)},
        {"export", false, exporting(request(id, NoteStyle)), billCode(id)},
        {"labels", false, request(id, LabelStyle), billCode(id)},
        {"no labels", false, request(bare, LabelStyle), billCode(bare)},
        {"labels exported", false, exporting(request(id, LabelStyle)), billCode(id)},
        {"statement", true, request(0, StatementStyle), ""},
    };
    for (const auto& c : cases) {
        PrintPreviewFlag = c.preview;
        QStringList proposed;
        onPreview([&](report::PreviewDialog& dialog) { proposed << dialog.exportBaseName(); });
        const PrintBillResult r = PrintBill(c.request);
        // A print, a preview and a filled export count as success alike.
        EXPECT_TRUE(r.succeeded()) << c.name << ": " << r.error.toStdString();
        EXPECT_EQ(r.billCode, c.number) << c.name;
        if (c.preview)
            EXPECT_EQ(proposed, QStringList{c.number.isEmpty() ? QStringLiteral("报表") : c.number})
                << c.name;
    }
}

// A picture export from the preview shows its progress window while the pages are written; "取消" there
// stops the export: no file is left and the note is not counted.
TEST_F(PrintBillTest, aPictureExportFromThePreviewShowsItsProgressAndStopsOnCancel) {
    PrintPreviewFlag = true;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "written");
        // Each round has a note and a file of its own, so the count and the file of the first
        // cannot hide an error in the second.
        const int id = storeNote(cancel ? 41 : 40, 2);
        const QString path = folder.file(QStringLiteral("note%1.png").arg(id));
        const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest&) {
            return ui::SaveFileAnswer{path, 1};
        });
        QStringList shown;
        // Starts as true, so the check also fails when the PNG entry is not in the menu and
        // nothing was exported.
        bool left = true;
        // The export runs inside the menu action, so the test has no other moment to step in.
        // Watching for the show event catches the progress window, and the cancel click happens
        // while it is opening.
        EventWatch watch([&](QObject* o, QEvent* e) {
            auto* progress = qobject_cast<QProgressDialog*>(o);
            if (!progress || e->type() != QEvent::Show)
                return;
            // The maximum is the number of pages, 1 for a note of two rows.
            shown << progress->windowTitle() + "|" + progress->labelText() + "|" +
                         QString::number(progress->maximum());
            EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
            if (cancel)
                for (QAbstractButton* b : progress->findChildren<QAbstractButton*>())
                    if (b->text() == QStringLiteral("取消"))
                        b->click();
        });
        onPreview([&](report::PreviewDialog& dialog) {
            for (QAction* action : dialog.exportMenu()->actions())
                if (action->text() == QStringLiteral("PNG"))
                    action->trigger();
            // The action returns after the export has ended, so a progress window found now would
            // have been left behind.
            left = !dialog.findChildren<QProgressDialog*>().isEmpty();
        });
        const PrintBillResult r = PrintBill(request(id, NoteStyle));
        ui::setSaveFileHandler(previous);
        EXPECT_EQ(shown, QStringList{QStringLiteral("导出|正在导出，请稍候......|1")});
        EXPECT_FALSE(left) << "the progress window is gone once the export ends";
        EXPECT_EQ(QFileInfo::exists(path), !cancel);
        // A written picture counts as a print, while a cancelled one leaves the preview as merely
        // shown.
        EXPECT_EQ(r.status, cancel ? Status::Shown : Status::Printed);
        EXPECT_EQ(printCount(id), cancel ? 0 : 1);
    }
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
}

TEST_F(PrintBillTest, aPdfOrPictureSavedFromThePreviewCountsAsAPrintOnce) {
    PrintPreviewFlag = true;
    struct Case {
        QStringList entries; // taken from the preview's export menu, in order
        QString file;        // the file answered, "" for a cancelled dialog
        int counted;
    };
    // PDF and pictures count as a print, and three such exports from one preview still count once.
    // Spreadsheets do not count, nor does a cancelled dialog or a folder that does not exist.
    const Case cases[] = {
        {{"PDF"}, "note.pdf", 1}, {{"PNG", "PDF", "JPG"}, "pages.png", 1},
        {{"TIF"}, "note.tif", 1}, {{"XLSX", "XLS"}, "note.xlsx", 0},
        {{"PDF", "PNG"}, "", 0},  {{"PDF", "PNG"}, "no/such/folder/note.pdf", 0},
    };
    int saleid = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.join(' ').toStdString() + " " + c.file.toStdString());
        // A new note for each case keeps the expected count at 0 or 1.
        const int id = storeNote(saleid++, 2);
        db::MemTable list;
        // A list of one row, built by hand, shows whether an export from the preview raises it
        // together with the stored count.
        list.open({{"saleid", db::FieldType::Integer}, {"printqty", db::FieldType::Integer}});
        list.append();
        list.setValue("saleid", id);
        list.setValue("printqty", 0);
        ASSERT_TRUE(list.post());
        const QString path = c.file.isEmpty() ? QString() : folder.file(c.file);
        // The same path is answered for each entry of a case, so later exports write over the
        // earlier file.
        const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest&) {
            return ui::SaveFileAnswer{path, 1};
        });
        onPreview([&](report::PreviewDialog& dialog) {
            for (const QString& entry : c.entries)
                for (QAction* action : dialog.exportMenu()->actions())
                    if (action->text() == entry)
                        action->trigger();
        });
        PrintRequest r = request(id, NoteStyle);
        r.dataSet = &list;
        r.raiseFlag = 1;
        const PrintBillResult result = PrintBill(r);
        ui::setSaveFileHandler(previous);
        EXPECT_EQ(result.status, c.counted ? Status::Printed : Status::Shown);
        EXPECT_EQ(printCount(id), c.counted);
        EXPECT_EQ(logRows(id), c.counted);
        EXPECT_EQ(list.value(0, 1).toInt(), c.counted);
        if (c.counted)
            EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

TEST_F(PrintBillTest, aStatementAlwaysOpensThePreviewAndIsNeverCounted) {
    const int a = storeNote(8, 4), b = storeNote(9, 2);
    // Keeps a copy of the pages, because the preview is closed by the time they are checked.
    report::PreparedReport shown;
    onPreview([&](report::PreviewDialog& dialog) { shown = dialog.report(); });
    PrintRequest r = request(0, StatementStyle);
    // The condition goes into the statement's query, with the two note keys bound as parameters.
    r.condition = SqlText("b.saleid in (?,?)", {a, b});
    // PrintPreviewFlag is not set here, so the preview opens because the style is a statement.
    EXPECT_EQ(PrintBill(r).status, Status::Shown);
    EXPECT_EQ(previews, 1);
    // Four rows of the first note and two of the second, under one header row.
    EXPECT_EQ(dm.FDM_PrintData2.rowCount(), 6);
    EXPECT_EQ(dm.FDM_PrintData1.rowCount(), 1);
    EXPECT_EQ(dm.FDM_PrintData2.value(0, dm.FDM_PrintData2.fieldIndex("单据编号")).toString(), billCode(a));
    // Row n of a stored note is worth n times 2.50. The first note gives 2.50 + 5 + 7.50 + 10 = 25
    // and the second 7.50, together 32.50, which is 叁拾贰元伍角.
    EXPECT_TRUE(contents(shown, "CapitalTotal").value(0).contains(QStringLiteral("叁拾贰元伍角")))
        << contents(shown, "CapitalTotal").value(0).toStdString();
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
}

// A statement whose rows belong to two customers prints each customer's rows, total and capital total
// under that customer's own heading, on pages of its own.
TEST_F(PrintBillTest, aStatementOfTwoCustomersPutsEachUnderItsOwnHeading) {
    const QString other = QStringLiteral("广州市越秀建材商行");
    storeNote(8, 2); // 2.50 + 5.00
    storeNote(9, 3); // 2.50 + 5.00 + 7.50, the other customer's, of the day between
    storeNote(10, 1);
    // The other customer's note is dated between the two of the first customer. In plain date
    // order those two would be torn apart and their heading would appear twice.
    connection->execute(
        "update ss_sale set kh_name=?, linkman='陈经理', billdate='2024-03-02' where saleid=9", {other});
    connection->execute("update ss_sale set billdate='2024-03-03' where saleid=10");
    report::PreparedReport shown;
    onPreview([&](report::PreviewDialog& dialog) { shown = dialog.report(); });
    PrintRequest r = request(0, StatementStyle);
    r.condition = SqlText("b.saleid in (8,9,10)");
    ASSERT_EQ(PrintBill(r).status, Status::Shown);
    struct Page {
        QString customer, linkman;
        QStringList notes;
        QString total;
    };
    QList<Page> pages;
    for (const report::PreparedPage& page : shown.pages) {
        Page p;
        // The name of the template object tells what an item is. The note number occurs once for
        // each detail row and is collected; the other three are taken as one value for the page.
        for (const report::PreparedItem& item : page.items) {
            const QString& name = item.object->name;
            if (name == QLatin1String("Customer"))
                p.customer = item.content;
            else if (name == QLatin1String("Linkman"))
                p.linkman = item.content;
            else if (name == QLatin1String("RowBillCode"))
                p.notes << item.content;
            else if (name == QLatin1String("TotalAmount"))
                p.total = item.content;
        }
        pages << p;
    }
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].customer, QStringLiteral("客户名称：") + other);
    EXPECT_EQ(pages[0].linkman, QStringLiteral("联系人：陈经理"));
    // Three rows of note 9, so its number is printed three times.
    EXPECT_EQ(pages[0].notes, QStringList(3, billCode(9)));
    EXPECT_EQ(pages[0].total, "15.00");
    EXPECT_EQ(pages[1].customer, QStringLiteral("客户名称：深圳市华南五金贸易有限公司"));
    EXPECT_EQ(pages[1].linkman, QStringLiteral("联系人：王经理"));
    EXPECT_EQ(pages[1].notes, (QStringList{billCode(8), billCode(8), billCode(10)}));
    // Note 8 gives 7.50 and note 10 gives 2.50. The total starts again for each customer, or it
    // would be 25.00 here.
    EXPECT_EQ(pages[1].total, "10.00");
    // The header data set, which names the e-mailed file, is the customer of the first page.
    EXPECT_EQ(dm.FDM_PrintData1.value(0, dm.FDM_PrintData1.fieldIndex("客户名称")).toString(), other);
}

TEST_F(PrintBillTest, designingOrPreviewingAStyleShowsItsColumnsWithoutRows) {
    int designs = 0;
    // The hook takes the place of the designer window, so the test is not held up by it; the
    // earlier hook is put back at the end.
    const auto previousHook = report::setDesignerHook([&](report::designer::DesignerWindow&) { ++designs; });
    for (int style : {NoteStyle, StatementStyle, LabelStyle}) {
        previews = 0;
        designs = 0;
        onPreview([](report::PreviewDialog&) {});
        PrintRequest r = request(0, style);
        // No note has key 0, so the query gives columns without rows.
        r.condition = SqlText("b.saleid=0");
        // The label style takes the preview way and the others the designer, so for each style
        // exactly one of the two counters ends at 1.
        r.designFlag = style == LabelStyle ? 0 : 1;
        EXPECT_EQ(PrintBill(r).status, Status::Shown) << style;
        EXPECT_EQ(designs, r.designFlag) << style;
        EXPECT_EQ(previews, 1 - r.designFlag) << style;
        EXPECT_EQ(dm.FDM_PrintData1.rowCount(), 0) << style;
        EXPECT_EQ(dm.FDM_PrintData2.rowCount(), 0) << style;
        // The columns must exist even without rows, because the fields used in a template are
        // looked up by name.
        EXPECT_GE(dm.FDM_PrintData2.fieldCount(), 58) << style;
        EXPECT_GE(dm.FDM_PrintData1.fieldCount(), 14) << style;
    }
    report::setDesignerHook(previousHook);
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
}

TEST_F(PrintBillTest, labelCountsTwoZeroAndOneGiveThreeLabelsRowAfterRow) {
    // Row 1 gets two labels, row 2 none and row 3 one: product 1 twice, then product 3.
    const int id = storeNote(11, 3, {2, 0, 1});
    printToFile();
    EXPECT_EQ(PrintBill(request(id, LabelStyle)).status, Status::Printed);
    EXPECT_EQ(contents(dm.frxReport1.prepared(), "Name"),
              QStringList({"名称：产品1", "名称：产品1", "名称：产品3"}));
    // Each label has a page of its own, but the note still counts as one print.
    EXPECT_EQ(dm.frxReport1.prepared().pageCount(), 3);
    EXPECT_EQ(contents(dm.frxReport1.prepared(), "Title").value(2), QStringLiteral("华南五金送货标签"));
    EXPECT_EQ(printCount(id), 1);
}

TEST_F(PrintBillTest, aNoteWithoutLabelsPrintsAnEmptyReportAndIsStillCounted) {
    // No label counts are given, so no row gives a label and the data set stays empty.
    const int id = storeNote(12, 2);
    printToFile();
    const PrintBillResult r = PrintBill(request(id, LabelStyle));
    EXPECT_EQ(r.status, Status::Printed) << r.error.toStdString();
    EXPECT_EQ(dm.FDM_PrintData2.rowCount(), 0);
    // With no label rows to take it from, the number must come from the note itself, both for the
    // result and for the log.
    EXPECT_EQ(r.billCode, billCode(id));
    EXPECT_EQ(connection->scalar("select billcode from xt_log where billid=?", {id}).toString(),
              billCode(id));
    EXPECT_EQ(printCount(id), 1);
}

TEST_F(PrintBillTest, anExportFillsThePagesAndCountsOnlyWhenTheFileIsRecorded) {
    const int id = storeNote(13, 30);
    PrintRequest r = request(id, NoteStyle);
    r.exportFlag = true;
    // With the export flag the pages are prepared and nothing else happens: no printer, no file,
    // no count.
    const PrintBillResult filled = PrintBill(r);
    ASSERT_EQ(filled.status, Status::Filled);
    EXPECT_EQ(dm.frxReport1.prepared().pageCount(), 3);
    EXPECT_EQ(printCount(id), 0);
    // The caller records the print once its file is written, and hands over the style and number
    // that came with the result.
    ASSERT_EQ(RecordBillPrint(r, filled.style, filled.billCode), "");
    EXPECT_EQ(connection->scalar("select opcontent from xt_log where billid=?", {id}).toString(),
              QStringLiteral("【导出打印图片】单据【标准送货单】"));
    EXPECT_EQ(printCount(id), 1);
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(PrintBillTest, aTemplateWithoutTitlePrintsAndTheTitleIsTheCompanyAndTheStyleTitle) {
    const int id = storeNote(14, 1);
    printToFile();
    // Changing the style's own title must change the printed one, here to 出库单 behind the company
    // name.
    connection->execute("update pr_printcfg set MydefineName='出库单' where printcfgid=1");
    ASSERT_EQ(PrintBill(request(id, NoteStyle)).status, Status::Printed);
    EXPECT_EQ(contents(dm.frxReport1.prepared(), "Title"), QStringList{QStringLiteral("华南五金出库单")});

    report::Report plain;
    // The file is changed through the report classes, so that it stays a readable template with
    // nothing but the title missing.
    ASSERT_EQ(plain.loadFromFile(folder.file("Print/ss_sale1.fr3")), "");
    for (report::Band& band : plain.reportTemplate().pages[0].bands)
        std::erase_if(band.objects, [](const auto& o) { return o->name == QLatin1String("Title"); });
    ASSERT_EQ(plain.saveToFile(folder.file("Print/ss_sale1.fr3")), "");
    // There is no object to put the title in now, and the print must go through all the same.
    EXPECT_EQ(PrintBill(request(id, NoteStyle)).status, Status::Printed);
    // One print with the title and one without it.
    EXPECT_EQ(printCount(id), 2);
}

} // namespace
