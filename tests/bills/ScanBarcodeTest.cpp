/*
 * Types product codes into the scan window over an open new note and checks the rows that result.
 * A code is looked up on a worker, then either adds a priced row to the note's table or raises the
 * quantity of the row that already has that product. The scan window works directly on the note's
 * table and grid, so the tests read the outcome from the note itself. Look-ups finish later than
 * the typing, so settle() has to come between type() and any check of rows. On teardown the scan
 * window goes first, then the workers are awaited, and the note they wrote to is deleted last.
 */
#include "EditorDriver.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/Clt_ScanBarcode1.h"

#include <QLineEdit>
#include <QTimer>

using namespace kvxtest;

namespace {

class ScanBarcodeTest : public EditorFixture {
protected:
    // The fixture deletes this window itself; the QPointer turns null if it is destroyed earlier,
    // which TearDown checks.
    QPointer<TFrm_AA_ModalAdd1> window;
    TFrm_SS_SaleInfo1* frame = nullptr;
    std::unique_ptr<TFrm_Clt_ScanBarcode1> scan;

    void SetUp() override {
        EditorFixture::SetUp();
        // Gives the first twelve goods a barcode made of 69 and their key: goods 3 gets 693, goods
        // 12 gets 6912.
        exec("update aa_goods set barcode='69' || goodsid where goodsid<=12");
        window = new TFrm_AA_ModalAdd1(nullptr);
        window->resize(1100, 650);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        frame = window->BillFrame;
        waitReady(frame);
        // Comes before openScan(), which copies the pricing into the scan window; a later change
        // to the frame needs a new scan window to take effect.
        frame->Pricing = {0.9, 0};
        openScan(1);
    }
    void TearDown() override {
        scan.reset();
        WaitForWorkers();
        if (window) {
            // Answers the question an unsaved note may ask while it is being deleted.
            messages.queueAnswer(ui::MessageAnswer::Yes);
            delete window.data();
        }
        EditorFixture::TearDown();
    }
    // The scan window over the note as the row menu opens it, but shown without its own event loop.
    void openScan(qint64 customer) {
        scan = std::make_unique<TFrm_Clt_ScanBarcode1>(frame);
        scan->CustomerId = customer;
        scan->Pricing = frame->Pricing;
        scan->BillGrid = frame->cxGDBTV_D1;
        scan->DetailTable = &frame->FDM_Detail1;
        scan->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scan.get()));
    }
    // Types the code and Enter as a scanner does, without waiting.
    void type(const QString& code) {
        QTest::keyClicks(scan->Edit1, code);
        QTest::keyClick(scan->Edit1, Qt::Key_Return);
    }
    void settle() {
        // Waits for both: no scan left to enter on the note and no worker still running. The event
        // pass after it handles what they left posted.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return scan->PendingScans() == 0 && RunningWorkerCount() == 0; }, 10000));
        QApplication::processEvents();
    }
    void scanCode(const QString& code) {
        type(code);
        settle();
    }
    db::MemTable& rows() { return frame->FDM_Detail1; }
    // An empty value also reads as 0 here, so a 0 does not tell an empty cell from a stored zero.
    double cell(int row, const char* field) { return rows().value(row, rows().fieldIndex(field)).toDouble(); }
    QString text(int row, const char* field) {
        return rows().value(row, rows().fieldIndex(field)).toString();
    }
};

TEST_F(ScanBarcodeTest, AKnownBarcodeAddsAPricedRowAndASecondScanRaisesItsQuantity) {
    scanCode("693");
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(text(0, "tablecode"), "CP0003");
    EXPECT_EQ(text(0, "name"), "垫片");
    EXPECT_EQ(cell(0, "goodsid"), 3);
    EXPECT_EQ(cell(0, "qty"), 1);
    EXPECT_EQ(cell(0, "price"), 30);
    EXPECT_EQ(cell(0, "disc"), 0.9);
    // 1 x 30 x 0.9 = 27; the price cell keeps the full 30 and the discount has its own cell. The
    // second scan makes it 2 x 30 x 0.9 = 54.
    EXPECT_EQ(cell(0, "amt"), 27);
    EXPECT_TRUE(scan->Edit1->text().isEmpty());
    EXPECT_TRUE(scan->Edit1->hasFocus());

    scanCode("CP0003"); // the product code finds the same goods
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(cell(0, "qty"), 2);
    EXPECT_EQ(cell(0, "amt"), 54);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(rows().state(), db::TableState::Browse);
    EXPECT_EQ(frame->cxGDBTV_D1->model()->rowCount(), 1);
}

TEST_F(ScanBarcodeTest, AnUnknownOrEmptyCodeSaysSoAndKeepsTheCodeForCorrection) {
    // Goods 5 exists but is flagged, so both its barcode 695 and its code CP0005 must fail just as
    // the unknown X-404 does.
    exec("update aa_goods set useflag=1 where goodsid=5");
    for (const QString code : {"X-404", "695", "CP0005"}) {
        messages.clear();
        scanCode(code);
        EXPECT_EQ(messages.texts(), QStringList{"该编号/条码的产品不存在，请在产品目录增加！"})
            << code.toStdString();
        EXPECT_EQ(scan->Edit1->text(), code);
        EXPECT_EQ(scan->Edit1->cursorPosition(), code.size());
        // A rejected code stays in the box, so without this the next one would be typed onto its
        // end.
        scan->Edit1->clear();
    }
    messages.clear();
    scanCode("");
    EXPECT_EQ(messages.texts(), QStringList{"请扫描或输入编号/条码！"});
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ScanBarcodeTest, TheNotesRowsStayShownWhileTheNotFoundMessageIsUp) {
    scanCode("693");
    scanCode("694");
    QList<std::pair<int, int>> shown; // grid rows and note rows at each message
    // Runs while each message is up and records both row counts, since a grid emptied only for
    // that moment would look right again afterwards.
    messages.whileShown([&](const ui::MessageRequest&) {
        shown.append({frame->cxGDBTV_D1->model()->rowCount(), rows().rowCount()});
    });
    // Scans typed without pause go to the worker as one batch, unknown codes among them.
    for (const QString code : {"X-1", "695", "X-2", "696"})
        type(code);
    settle();
    messages.whileShown({});
    ASSERT_EQ(messages.texts(), QStringList(2, "该编号/条码的产品不存在，请在产品目录增加！"));
    ASSERT_EQ(shown.size(), 2);
    for (const auto& [grid, note] : shown) {
        // The two rows scanned earlier must be there; how many of the new ones have arrived by
        // then is left open.
        EXPECT_GE(note, 2);
        EXPECT_EQ(grid, note);
    }
    EXPECT_EQ(rows().rowCount(), 4);
    EXPECT_EQ(frame->cxGDBTV_D1->model()->rowCount(), 4);
    EXPECT_FALSE(rows().viewsSuspended());
}

TEST_F(ScanBarcodeTest, FiftyScansTypedWithoutPauseAllArrive) {
    // Ten products, five scans each, interleaved; a scanner does not wait for the look-ups.
    for (int i = 0; i < 50; ++i)
        type(QStringLiteral("69%1").arg(i % 10 + 1));
    // Shows that the typing really got ahead of the look-ups; otherwise the test would not cover
    // queued scans.
    EXPECT_GT(scan->PendingScans(), 0);
    settle();
    ASSERT_EQ(rows().rowCount(), 10);
    double total = 0;
    for (int r = 0; r < 10; ++r) {
        // Rows stand in the order of the first scans: row 0 is CP0001, row 9 is CP0010.
        EXPECT_EQ(text(r, "tablecode"), QStringLiteral("CP%1").arg(r + 1, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(cell(r, "qty"), 5) << r;
        total += cell(r, "qty");
    }
    EXPECT_EQ(total, 50);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(scan->Edit1->text().isEmpty());
}

TEST_F(ScanBarcodeTest, TheQuantityBoxAndExistingRowsDecideTheQuantity) {
    // A hand-typed row with the code in other letter case is raised, not duplicated.
    rows().append();
    rows().setValue("tablecode", "cp0002");
    rows().setValue("name", "手写螺母");
    rows().setValue("qty", 4);
    rows().post();
    struct Case {
        const char* quantity;
        const char* code;
        const char* shownQuantity;
        double rowQuantity;
    };
    // The row starts at 4. "abc" is no number, so the box falls back to 1 and the row becomes 5;
    // -2 lowers it to 3; 2.5 raises it to 5.5.
    const Case cases[] = {{"abc", "692", "1", 5}, {"-2", "CP0002", "-2", 3}, {"2.5", "692", "2.5", 5.5}};
    for (const Case& c : cases) {
        scan->Edit2->setText(c.quantity);
        scanCode(c.code);
        EXPECT_EQ(scan->Edit2->text(), c.shownQuantity) << c.quantity;
        ASSERT_EQ(rows().rowCount(), 1);
        EXPECT_EQ(cell(0, "qty"), c.rowQuantity) << c.quantity;
        EXPECT_EQ(text(0, "name"), "手写螺母");
    }
}

TEST_F(ScanBarcodeTest, ACodeThatIsOneProductsCodeAndAnothersBarcodeFindsTheLowerKey) {
    // CP0009 now matches goods 4 by barcode and another product by code, and the scan must settle
    // on one of them, key 4.
    exec("update aa_goods set barcode='CP0009' where goodsid=4");
    scanCode("CP0009");
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(text(0, "tablecode"), "CP0004");
}

TEST_F(ScanBarcodeTest, ThePricePolicyOfTheNoteWithoutACustomerLeavesThePriceEmpty) {
    // The window from SetUp holds the old pricing and customer, so it is replaced by one opened
    // after the change.
    scan.reset();
    frame->Pricing = {1.0, 7};
    openScan(0);
    scanCode("691");
    ASSERT_EQ(rows().rowCount(), 1);
    // No customer price: the row's price stays empty, which the row defaults make 0.
    EXPECT_EQ(cell(0, "price"), 0);
    EXPECT_EQ(cell(0, "amt"), 0);
    EXPECT_EQ(text(0, "tablecode"), "CP0001");
}

TEST_F(ScanBarcodeTest, APendingEditIsPostedBeforeTheScan) {
    // The row is deliberately left unposted. The scan needs the table for its own row, so it must
    // post this one first, not lose or overwrite it.
    rows().append();
    rows().setValue("name", "编辑中");
    scanCode("691");
    ASSERT_EQ(rows().rowCount(), 2);
    EXPECT_EQ(text(0, "name"), "编辑中");
    EXPECT_EQ(text(1, "tablecode"), "CP0001");
}

TEST_F(ScanBarcodeTest, ClosingRightAfterTheScansWaitsUntilTheyAreOnTheNote) {
    for (int i = 1; i <= 5; ++i)
        type(QStringLiteral("69%1").arg(i));
    // Escape arrives while look-ups may still be pending; the window may hide only once their rows
    // are on the note.
    QTest::keyClick(scan->Edit1, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scan->isVisible(); }, 10000));
    settle();
    EXPECT_EQ(rows().rowCount(), 5);
}

TEST_F(ScanBarcodeTest, TheRowMenuEntryShowsTheWindowModallyOverTheNote) {
    scan.reset();
    bool seen = false;
    // Has to be queued before ShowScanBarcode(), which blocks in the modal window's event loop;
    // the lambda runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<TFrm_Clt_ScanBarcode1*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the lambda, so the check of seen after the call reports that
        // the body did not run.
        ASSERT_TRUE(modal);
        seen = true;
        EXPECT_EQ(modal->windowTitle(), "扫描编号条码");
        EXPECT_EQ(modal->CustomerId, frame->Box_Company->tag());
        EXPECT_EQ(modal->Edit2->text(), "1");
        QTest::keyClicks(modal->Edit1, "6912");
        QTest::keyClick(modal->Edit1, Qt::Key_Return);
        QTest::qWaitFor([&] { return modal->PendingScans() == 0; }, 10000);
        // Closes the window, which lets ShowScanBarcode() return to the test.
        modal->BitBtn3->click();
    });
    ShowScanBarcode(frame->Note(), frame->cxGDBTV_D1, frame);
    EXPECT_TRUE(seen);
    WaitForWorkers();
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(text(0, "tablecode"), "CP0012");
    EXPECT_EQ(cell(0, "price"), 120);
}

} // namespace
