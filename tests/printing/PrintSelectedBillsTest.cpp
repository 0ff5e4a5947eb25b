/*
 * Checks the combined print of several selected notes: filling them into one report, printing to a
 * PDF file or from the preview, and counting the prints afterwards. Three stored notes and a
 * loaded list are set up first; the tests then either fill the report directly or go through
 * printSelected, which starts the print and runs the event loop until its callback arrives. The
 * outcome is read from the print count in ss_sale, the log rows in xt_log and the count in the
 * in-memory list.
 */
#include "PrintFixture.h"

#include "core/MyAnonymousProcedure.h"
#include "platform/db/MemTable.h"
#include "platform/report/PreviewDialog.h"
#include "printing/PrintSelectedBills.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// The note numbers on the prepared pages, in page order.
QStringList preparedBillCodes(const report::PreparedReport& prepared) {
    // The number is what follows the first full-width colon of the item's text; text without that
    // colon adds an empty entry.
    QStringList out;
    for (const report::PreparedPage& page : prepared.pages)
        for (const report::PreparedItem& item : page.items)
            if (item.object->name == QLatin1String("BillCode"))
                out << item.content.section(QStringLiteral("："), 1);
    return out;
}

// Three stored notes and the note list that shows them.
class PrintSelectedBillsTest : public PrintFixture {
protected:
    db::MemTable list;
    QWidget owner;

    // Note n gets n + 1 rows, so the row count and the highest product on a page tell the notes
    // apart. The list is loaded last because it holds only what is stored by then.
    PrintSelectedBillsTest() {
        for (int id : {1, 2, 3})
            storeNote(id, id + 1);
        loadList();
    }
    // Runs before the list, the owner and the fixture's data module are destroyed, so no worker
    // outlives them.
    ~PrintSelectedBillsTest() override { WaitForWorkers(); }
    void loadList() {
        db::Statement st = connection->prepare("select saleid, printqty from ss_sale order by saleid");
        list.load(st);
    }
    // locate also moves the list's current row. A missing note gives -1, which can't be mistaken
    // for a count of 0.
    qint64 listCount(int saleid) { return list.locate("saleid", saleid) ? list.integer("printqty") : -1; }
    // Runs the combined print of the note query and waits for its end.
    bool printSelected(const QList<int>& keys) {
        // The callback may report false, so its arrival needs a flag of its own.
        bool printed = false, finished = false;
        StartSelectedBillsPrint(&owner, keys, &list, NoteStyle, [&](bool p) {
            printed = p;
            finished = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
        return printed;
    }
};

TEST_F(PrintSelectedBillsTest, theSelectionIsPreparedLastEntryFirstAndCountsNothingYet) {
    const SelectedBillsPrint print = PrintSelectedBills({1, 2, 3}, NoteStyle);
    ASSERT_TRUE(print.ok()) << print.error.toStdString();
    EXPECT_EQ(preparedBillCodes(dm.frxReport1.prepared()),
              QStringList({billCode(3), billCode(2), billCode(1)}));
    ASSERT_EQ(print.notes.size(), 3);
    EXPECT_EQ(print.notes[0].billCode, billCode(3));
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
    EXPECT_EQ(printCount(1), 0);
}

TEST_F(PrintSelectedBillsTest, aLabelStyleIsFilledAsADeliveryNote) {
    // Note 2 was stored with 2 + 1 = 3 rows, which is the count expected below.
    const SelectedBillsPrint print = PrintSelectedBills({2}, LabelStyle);
    ASSERT_TRUE(print.ok());
    EXPECT_EQ(dm.FDM_PrintData2.rowCount(), 3);
}

TEST_F(PrintSelectedBillsTest, threeNotesPrintIntoOneFileAndAreCountedInOneGo) {
    const QString pdf = printToFile();
    EXPECT_TRUE(printSelected({1, 2, 3}));
    // Has to be read before listCount is called further down, since that moves the current row.
    EXPECT_EQ(list.integer("saleid"), 1) << "the note of the first selection entry is current";
    // Note 3 has four rows, note 2 three, note 1 two: one page each, note 3 first.
    const QStringList pages = pdfText(pdf).split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("产品4")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("产品3")) && !pages[1].contains(QStringLiteral("产品4")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("产品2")) && !pages[2].contains(QStringLiteral("产品3")));
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(printCount(id), 1) << id;
        EXPECT_EQ(logRows(id), 1) << id;
        EXPECT_EQ(listCount(id), 1) << id;
    }
    EXPECT_EQ(connection->scalar("select opcontent from xt_log where billid=2").toString(),
              QStringLiteral("【打印】单据【标准送货单】"));
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
}

TEST_F(PrintSelectedBillsTest, aFailureOnTheSecondNotePrintsAndCountsNoneAndNamesIt) {
    const QString pdf = printToFile();
    // The list was loaded earlier and still shows note 2. Note 3 comes first in print order, so
    // the zero counts and the empty report below show that notes ahead of the failing one are
    // dropped too.
    connection->execute("delete from ss_sale where saleid=2");
    EXPECT_FALSE(printSelected({1, 2, 3}));
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("所选第2张单据打印失败：单据已不存在！"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(dm.frxReport1.prepared().isEmpty());
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
    EXPECT_EQ(printCount(3), 0);
    EXPECT_EQ(listCount(3), 0);
}

TEST_F(PrintSelectedBillsTest, aCountThatCannotBeStoredIsToldAndStoresNoneOfThem) {
    printToFile();
    // Only the log row of note 1 is refused, yet notes 2 and 3 must stay uncounted as well. The
    // print itself still reports true, because the pages are already out.
    connection->execute("create trigger t_refuse before insert on xt_log when new.billid=1 begin "
                        "select raise(abort,'refused'); end");
    EXPECT_TRUE(printSelected({1, 2, 3}));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("打印记录保存失败")))
        << messages.lastText().toStdString();
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
    EXPECT_EQ(printCount(3), 0);
    EXPECT_EQ(listCount(3), 0);
}

TEST_F(PrintSelectedBillsTest, thePreviewCountsTheNotesOnlyWhenTheyArePrintedFromThere) {
    PrintPreviewFlag = true;
    int pages = 0;
    bool print = false;
    QString proposed;
    dm.frxReport1.setPreviewHook([&](report::PreviewDialog& dialog) {
        pages = dialog.report().pageCount();
        proposed = dialog.exportBaseName();
        // Deferred to the event loop so that the hook returns before the dialog is closed.
        // Emitting printed stands for the operator printing from the preview; `print` is read by
        // reference, so the second pass takes that branch.
        QTimer::singleShot(0, &dialog, [&dialog, &print] {
            if (print)
                emit dialog.printed({});
            dialog.reject();
        });
    });
    EXPECT_FALSE(printSelected({1, 3}));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(proposed, billCode(1)) << "the exports propose the number of the first selected note";
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
    print = true;
    EXPECT_TRUE(printSelected({1, 3}));
    EXPECT_EQ(printCount(1), 1);
    EXPECT_EQ(printCount(3), 1);
    EXPECT_EQ(printCount(2), 0);
}

TEST_F(PrintSelectedBillsTest, noSelectionPrintsAndCountsNothing) {
    const QString pdf = printToFile();
    // The callback has to arrive for an empty selection too, or the wait inside would fail.
    EXPECT_FALSE(printSelected({}));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(messages.requests().isEmpty());
}

} // namespace
