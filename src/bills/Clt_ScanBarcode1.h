#pragma once

#include "note/CustomerPricePolicy.h"

#include <QDialog>
#include <QHash>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class NoteDocument;
namespace db {
class MemTable;
}
namespace ui {
class GridView;
}

// "扫描编号条码": puts goods on the open note by product code or barcode. Each Enter takes the code box's
// text as one scan and empties the box at once, so a scanner typing the next code meanwhile loses nothing;
// the scans are looked up one after another on a worker and put on the note in the order they were made.
class TFrm_Clt_ScanBarcode1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_ScanBarcode1(QWidget* owner = nullptr);
    ~TFrm_Clt_ScanBarcode1() override;

    QLabel* Label14;
    QLineEdit* Edit1; // the code box
    QLabel* Label1;
    QLineEdit* Edit2; // the quantity box
    QPushButton* BitBtn3;

    // Set by the opener before the window is shown.
    qint64 CustomerId = 0;
    CustomerPricing Pricing; // the note's own pricing
    double TaxRate = 0;      // the note's own tax rate
    ui::GridView* BillGrid = nullptr;
    db::MemTable* DetailTable = nullptr;

    // Enter in either box: one scan of the code box's text.
    void ScanEntered();
    // A quantity that does not read as a number becomes "1".
    void Edit2Exit();
    void BitBtn3Click();
    // Puts the goods table's current row on the note: raises the quantity of the row with its code
    // (without regard to case) or appends a priced row; the row is posted.
    void AddScannedGoods(const db::MemTable& goods, double quantity);
    // Scans made and not yet put on the note.
    int PendingScans() const { return int(m_queue.size()) + m_lookingUp; }

    struct Scan {
        QString code;
        double quantity = 1;
    };
    // The goods row found for a scan: a row of a table that holds the goods of several scans; row -1 when
    // nothing was found.
    struct GoodsHit {
        std::shared_ptr<db::MemTable> table;
        int row = -1;
    };
    using FoundGoods = std::vector<GoodsHit>;
    // The steps the look-up worker hands to the UI thread: the scans made so far, and their goods rows
    // (an empty table where nothing was found), put on the note in their order.
    std::vector<Scan> TakeScans();
    void ScansLookedUp(const std::vector<Scan>& scans, const FoundGoods& goods);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing waits until the scans made are on the note.
    void done(int result) override;

private:
    void StartLookups();
    void EndLookups();
    void ShowNotFound();
    // The grid's current row is the note's.
    void ShowCurrentRow();
    double Quantity();

    // The first row of each product code on the note (case-folded), so that a long note is not searched
    // row by row for every scan.
    int RowOfCode(const QString& code);
    void IndexRows();

    std::deque<Scan> m_queue;
    int m_lookingUp = 0; // scans with the worker
    QHash<QString, int> m_rowOfCode;
    bool m_workerRunning = false;
    std::optional<int> m_closeResult;
};

// For each code (as typed) the goods in use whose tablecode or barcode is the code, of several the lowest
// goodsid; row -1 where none is, or after a failed look-up, which is logged "A_10000".
TFrm_Clt_ScanBarcode1::FoundGoods FindGoodsByCodes(const QStringList& codes);

// The row menu's "扫描编号条码": the scan window for the note, shown modally over parent; grid shows the
// note's rows.
void ShowScanBarcode(NoteDocument& note, ui::GridView* grid, QWidget* parent);
