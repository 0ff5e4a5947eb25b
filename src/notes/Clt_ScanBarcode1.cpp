/*
 * Lets the user scan goods codes with a quantity into a note's rows without waiting for each
 * lookup. Enter in either box queues the code and quantity, and a single worker takes the scans in
 * order, looks them up in aa_goods and hands the result back to the window, which adds to an
 * existing row or appends one. The queue and the flags are touched only by the window's own
 * methods, which the worker reaches through sync. While the worker runs, the note's views stay
 * suspended and closing is put off until the queue is empty.
 */
#include "notes/Clt_ScanBarcode1.h"

#include "core/GoodsNoteRow.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "notes/SS_SaleInfo1.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString EmptyCodeText = QStringLiteral("请扫描或输入编号/条码！");
const QString NotFoundText = QStringLiteral("该编号/条码的产品不存在，请在产品目录增加！");

QLineEdit* scanBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(50);
    box->setMinimumHeight(32);
    QFont font = box->font();
    font.setPointSize(font.pointSize() + 4);
    box->setFont(font);
    return box;
}

QLabel* boxLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

} // namespace

// The code is bound twice, once for tablecode and once for barcode. Rows come by goodsid and
// AddScannedGoods takes row 0, so the lowest goodsid wins when several match.
QString FindGoodsByCode(db::MemTable& target, const QString& code) {
    LoadQuery(target, QueryMode::AllRows, "aa_goods a", "*", "goodsid asc", 1,
              SqlText(QStringLiteral("(a.tablecode=? or a.barcode=?) and a.useflag=0"), {code, code}));
    return target.isActive() && !target.isEmpty() ? QString() : NotFoundText;
}

TFrm_Clt_ScanBarcode1::TFrm_Clt_ScanBarcode1(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_Clt_ScanBarcode1"));
    setWindowTitle(QStringLiteral("扫描编号条码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(724, 331);
    Label14 = boxLabel(this, "Label14", "产品编号/产品条码：");
    Edit1 = scanBox(this, "Edit1");
    Edit1->setPlaceholderText(QStringLiteral("请扫描或输入编号/条码"));
    Label1 = boxLabel(this, "Label1", "数量：");
    Edit2 = scanBox(this, "Edit2");
    Edit2->setText(QStringLiteral("1"));
    Edit2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BitBtn3 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    BitBtn3->setMinimumSize(100, 32);

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(24);
    boxes->addWidget(Label14, 0, 0);
    boxes->addWidget(Edit1, 0, 1);
    boxes->addWidget(Label1, 1, 0);
    boxes->addWidget(Edit2, 1, 1);
    boxes->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 24);
    layout->addStretch();
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(buttons);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn3);

    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(Edit2, &QLineEdit::editingFinished, this, &TFrm_Clt_ScanBarcode1::Edit2Exit);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_ScanBarcode1::BitBtn3Click);
}

TFrm_Clt_ScanBarcode1::~TFrm_Clt_ScanBarcode1() {
    // A worker still running skips its steps once the window is gone; the note must repaint again.
    if (m_workerRunning && DetailTable)
        DetailTable->resumeViews();
}

// Takes Enter from both boxes and swallows it, so neither the line edit nor the dialog acts on the
// key. A scanner that ends its code with Enter thus queues the scan without a click.
bool TFrm_Clt_ScanBarcode1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == Edit2)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ScanEntered();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The event filter swallows Enter, so editingFinished has not fired for text still being typed in
// Edit2; the check is run here before the text is read.
double TFrm_Clt_ScanBarcode1::Quantity() {
    Edit2Exit();
    return Edit2->text().toDouble();
}

// Text that is no number, the empty text included, becomes 1; 0 and negative numbers are kept.
void TFrm_Clt_ScanBarcode1::Edit2Exit() {
    bool ok = false;
    Edit2->text().toDouble(&ok);
    if (!ok)
        Edit2->setText(QStringLiteral("1"));
}

void TFrm_Clt_ScanBarcode1::BitBtn3Click() {
    close();
}

// Closing while the worker runs only records the result and the window stays open; EndLookups
// closes it with that result once the queue is empty, so scans already entered are still looked
// up.
void TFrm_Clt_ScanBarcode1::done(int result) {
    if (m_workerRunning) {
        m_closeResult = result;
        return;
    }
    QDialog::done(result);
}

void TFrm_Clt_ScanBarcode1::ScanEntered() {
    // A row still in edit, for example from an earlier scan whose post threw, is posted first; if
    // that throws again, the scan is queued all the same.
    if (DetailTable && DetailTable->state() != db::TableState::Browse) {
        try {
            DetailTable->post();
        } catch (...) {
        }
    }
    const QString code = Edit1->text();
    if (code.isEmpty()) {
        ShowInfo(EmptyCodeText);
        Edit1->setFocus();
        return;
    }
    // The quantity is fixed together with the code, so changing Edit2 later does not affect scans
    // still waiting.
    m_queue.push_back({code, Quantity()});
    Edit1->clear();
    Edit1->setFocus();
    StartLookups();
}

void TFrm_Clt_ScanBarcode1::StartLookups() {
    // A running worker finds the new scan by itself; starting no second one keeps the scans in
    // order.
    if (m_workerRunning)
        return;
    m_workerRunning = true;
    // The note's grid repaints once the scans made meanwhile are all on the note.
    if (DetailTable)
        DetailTable->suspendViews();
    StartWorker(this, [](Worker<TFrm_Clt_ScanBarcode1>& w) {
        for (;;) {
            Scan scan;
            bool taken = false;
            if (!w.sync([&](TFrm_Clt_ScanBarcode1& window) { taken = window.TakeNextScan(scan); }) || !taken)
                return;
            auto goods = std::make_shared<db::MemTable>();
            QString message;
            try {
                message = FindGoodsByCode(*goods, scan.code);
            } catch (...) {
                // A lookup that throws is passed on without a message; AddScannedGoods then
                // returns at an empty or inactive table and nothing is shown.
                message.clear();
            }
            w.sync(&TFrm_Clt_ScanBarcode1::ScanLookedUp, goods, scan, message);
        }
    });
}

bool TFrm_Clt_ScanBarcode1::TakeNextScan(Scan& scan) {
    if (m_queue.empty()) {
        // Finding the queue empty and ending the run happen in one step on the window, so a scan
        // entered afterwards finds m_workerRunning false and starts a new worker.
        EndLookups();
        return false;
    }
    scan = m_queue.front();
    m_queue.pop_front();
    m_lookingUp = true;
    return true;
}

void TFrm_Clt_ScanBarcode1::EndLookups() {
    m_lookingUp = false;
    m_workerRunning = false;
    if (DetailTable)
        DetailTable->resumeViews();
    if (BillGrid && DetailTable && !DetailTable->isEmpty())
        BillGrid->setCurrentIndex(BillGrid->model()->index(DetailTable->currentRow(), 0));
    if (m_closeResult)
        QDialog::done(*std::exchange(m_closeResult, std::nullopt));
}

void TFrm_Clt_ScanBarcode1::ScanLookedUp(const std::shared_ptr<db::MemTable>& goods, const Scan& scan,
                                         const QString& message) {
    m_lookingUp = false;
    if (message.isEmpty()) {
        AddScannedGoods(*goods, scan.quantity);
        return;
    }
    ShowInfo(message);
    // The code stays for correction, unless the next one is being typed already.
    if (Edit1->text().isEmpty())
        Edit1->setText(scan.code);
    Edit1->setFocus();
    Edit1->end(false);
}

void TFrm_Clt_ScanBarcode1::AddScannedGoods(const db::MemTable& goods, double quantity) {
    if (!DetailTable || !DetailTable->isActive() || !goods.isActive() || goods.isEmpty())
        return;
    db::MemTable& rows = *DetailTable;
    rows.suspendViews();
    try {
        if (rows.state() != db::TableState::Browse)
            rows.post();
        const QString code = goods.value(0, goods.fieldIndex(QStringLiteral("tablecode"))).toString();
        // Searches by the tablecode of the goods found, not by the scanned text, so a barcode and
        // the tablecode of the same goods land on one row: 3 there plus 2 scanned gives 5.
        // PutGoodsOnNoteRow is called for new rows only.
        if (rows.locate(QStringLiteral("tablecode"), code)) {
            rows.edit();
            rows.setValue(QStringLiteral("qty"), rows.number(QStringLiteral("qty")) + quantity);
        } else {
            rows.append();
            PutGoodsOnNoteRow(rows, goods, Pricing, CustomerId);
            // Set after PutGoodsOnNoteRow, so the scanned quantity is the one that stands.
            rows.setValue(QStringLiteral("qty"), quantity);
        }
        rows.post();
    } catch (...) {
        // The row stays in edit; the next scan posts it again.
    }
    rows.resumeViews();
}

void ShowScanBarcode(TFrm_SS_SaleInfo1& editor) {
    TFrm_Clt_ScanBarcode1 window(&editor);
    window.CustomerId = editor.Box_Company->tag();
    window.Pricing = editor.Pricing;
    window.BillGrid = editor.cxGDBTV_D1;
    window.DetailTable = &editor.FDM_Detail1;
    window.exec();
}
