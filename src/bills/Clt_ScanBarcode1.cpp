/*
 * Turns typed or scanned codes into rows of the open note. Enter reaches ScanEntered through the
 * event filter, which queues the code with its quantity and starts a worker if none runs. The
 * worker looks up a whole batch with FindGoodsByCodes, then in one UI step ScansLookedUp puts the
 * goods on the note and TakeScans fetches the scans made meanwhile, until the queue is empty. The
 * queue, the counters and the note are touched on the UI thread only, and the note's views stay
 * suspended from StartLookups to EndLookups, except while a not-found message is up.
 */
#include "bills/Clt_ScanBarcode1.h"

#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "note/GoodsNoteRow.h"
#include "note/NoteDocument.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberText.h"
#include "platform/ui/PopupEdit.h"
#include "shell/GridRoutines.h"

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

// The codes of one look-up statement, well below the limit of bound values.
constexpr int CodesPerStatement = 200;

// Codes compare as the NOCASE columns compare them: ASCII letters without regard to case.
QString asciiFolded(const QString& text) {
    QString folded = text;
    // Upper-case A to Z lie 32 below their lower-case forms, so 65 becomes 97. Other characters
    // stay as they are: "AbÉ1" gives "abÉ1".
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return folded;
}

// The goods in use whose tablecode or barcode is one of the codes, lowest goodsid first.
void loadGoodsOfCodes(db::Connection& c, db::MemTable& target, const QStringList& codes) {
    // One mark per code, and the list stands in the statement twice. Three codes give "?,?,?" in
    // both places, so the values are bound twice over, six in all. The list must not be empty.
    const QString marks = QStringList(codes.size(), QStringLiteral("?")).join(u',');
    const QString select =
        QStringLiteral("select * from aa_goods a where (a.tablecode in (%1) or a.barcode in "
                       "(%1)) and a.useflag=0 order by goodsid asc")
            .arg(marks);
    db::Statement st = c.prepare(select);
    QVariantList values;
    for (const QString& code : codes)
        values << code;
    st.bindAll(values + values);
    target.load(st);
}

} // namespace

// The result runs parallel to codes, and an entry not filled in keeps row -1. With 450 codes there
// are three statements of 200, 200 and 50, and entry 10 of the last one goes to result 410.
TFrm_Clt_ScanBarcode1::FoundGoods FindGoodsByCodes(const QStringList& codes) {
    TFrm_Clt_ScanBarcode1::FoundGoods found(size_t(codes.size()));
    try {
        db::PooledConnection c = OpenDataConnection();
        for (int from = 0; from < codes.size(); from += CodesPerStatement) {
            const QStringList part = codes.mid(from, CodesPerStatement);
            auto goods = std::make_shared<db::MemTable>();
            loadGoodsOfCodes(*c, *goods, part);
            // Each code takes the first row (lowest goodsid) with its code or barcode.
            QHash<QString, int> first;
            const int code = goods->fieldIndex(QStringLiteral("tablecode"));
            const int barcode = goods->fieldIndex(QStringLiteral("barcode"));
            // Rows come in ascending goodsid and are walked backwards, so a later insert
            // overwrites an earlier one and the lowest goodsid wins. If rows 0 and 3 share a
            // barcode, 3 is stored first and then replaced by 0.
            for (int r = goods->rowCount() - 1; r >= 0; --r)
                for (int f : {code, barcode})
                    if (f >= 0 && !goods->isNull(r, f))
                        first.insert(asciiFolded(goods->value(r, f).toString()), r);
            for (int i = 0; i < part.size(); ++i) {
                const int row = first.value(asciiFolded(part[i]), -1);
                if (row >= 0)
                    found[size_t(from + i)] = {goods, row};
            }
        }
    } catch (const std::exception& e) {
        // Hits from statements that finished before the failure are kept; the remaining codes
        // count as not found.
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"), ExceptionText(e));
    }
    return found;
}

TFrm_Clt_ScanBarcode1::TFrm_Clt_ScanBarcode1(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_Clt_ScanBarcode1"));
    setWindowTitle(QStringLiteral("扫描编号条码"));
    Label14 = boxLabel(this, "Label14", "产品编号/产品条码：");
    Edit1 = scanBox(this, "Edit1");
    Edit1->setPlaceholderText(QStringLiteral("请扫描或输入编号/条码"));
    Label1 = boxLabel(this, "Label1", "数量：");
    Edit2 = scanBox(this, "Edit2");
    Edit2->setText(QStringLiteral("1"));
    Edit2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Edit2->setValidator(new ui::NumberTextValidator(NumberDecimalPlaces(NumberKind::Quantity), Edit2));
    BitBtn3 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Keeps Enter from pressing the exit button as the dialog's default.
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
    ui::makeFixedDialog(this, {724, 331});
}

TFrm_Clt_ScanBarcode1::~TFrm_Clt_ScanBarcode1() {
    // A worker still running skips its steps once the window is gone; the note must repaint again.
    if (m_workerRunning && DetailTable)
        DetailTable->resumeViews();
}

// Enter is swallowed here, so neither the line edit nor the dialog acts on it. That also means no
// editingFinished is sent for the quantity box, which is why Quantity calls Edit2Exit itself.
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

double TFrm_Clt_ScanBarcode1::Quantity() {
    Edit2Exit();
    return Edit2->text().toDouble();
}

// An empty box also fails to convert and becomes "1".
void TFrm_Clt_ScanBarcode1::Edit2Exit() {
    bool ok = false;
    Edit2->text().toDouble(&ok);
    if (!ok)
        Edit2->setText(QStringLiteral("1"));
}

void TFrm_Clt_ScanBarcode1::BitBtn3Click() {
    close();
}

// While the worker runs only the result is stored, a later one replacing it, and the window stays
// open. EndLookups then closes it with that result.
void TFrm_Clt_ScanBarcode1::done(int result) {
    if (m_workerRunning) {
        m_closeResult = result;
        return;
    }
    QDialog::done(result);
}

void TFrm_Clt_ScanBarcode1::ScanEntered() {
    // A row still being edited is posted first, so the scan meets the note in browse state. A
    // failed post is ignored here and tried again in AddScannedGoods.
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
    // The quantity is fixed together with the code, so changing the box afterwards does not affect
    // scans already waiting.
    m_queue.push_back({code, Quantity()});
    Edit1->clear();
    Edit1->setFocus();
    StartLookups();
}

// At most one worker runs. If one is active the new scan simply stays in the queue, and the
// worker's next TakeScans picks it up.
void TFrm_Clt_ScanBarcode1::StartLookups() {
    if (m_workerRunning)
        return;
    m_workerRunning = true;
    // The note's grid repaints once the scans made meanwhile are all on the note.
    if (DetailTable)
        DetailTable->suspendViews();
    // One step puts a batch on the note and takes the scans made meanwhile as the next one.
    StartWorker(this, [first = TakeScans()](Worker<TFrm_Clt_ScanBarcode1>& w) {
        std::vector<Scan> scans = first;
        while (!scans.empty()) {
            QStringList codes;
            for (const Scan& scan : scans)
                codes << scan.code;
            const FoundGoods found = FindGoodsByCodes(codes);
            // The step uses the worker's own variables by reference and refills scans for the next
            // round, so the worker must wait for it. When the step cannot run, the loop ends
            // without touching the window.
            if (!w.sync([&](TFrm_Clt_ScanBarcode1& window) {
                    try {
                        window.ScansLookedUp(scans, found);
                    } catch (...) {
                    }
                    scans = window.TakeScans();
                }))
                return;
        }
    });
}

// Moves the scans from the queue to m_lookingUp, so PendingScans keeps its total. An empty queue
// ends the run within the same UI step; no scan can slip in between finding it empty and clearing
// m_workerRunning, which would leave that scan without a worker.
std::vector<TFrm_Clt_ScanBarcode1::Scan> TFrm_Clt_ScanBarcode1::TakeScans() {
    std::vector<Scan> scans(m_queue.begin(), m_queue.end());
    m_queue.clear();
    m_lookingUp = int(scans.size());
    if (scans.empty())
        EndLookups();
    return scans;
}

// Undoes the suspendViews of StartLookups and then shows the last row touched. A stored close goes
// to QDialog::done directly and comes last, once the scans are on the note.
void TFrm_Clt_ScanBarcode1::EndLookups() {
    m_lookingUp = 0;
    m_workerRunning = false;
    if (DetailTable)
        DetailTable->resumeViews();
    ShowCurrentRow();
    if (m_closeResult)
        QDialog::done(*std::exchange(m_closeResult, std::nullopt));
}

// The two lists match by index. The note may have changed since the last batch, so its rows are
// indexed afresh. Each scan leaves the pending count before it is handled, so one whose message is
// showing no longer counts.
void TFrm_Clt_ScanBarcode1::ScansLookedUp(const std::vector<Scan>& scans, const FoundGoods& goods) {
    IndexRows();
    for (size_t i = 0; i < scans.size(); ++i) {
        --m_lookingUp;
        if (const GoodsHit& hit = goods[i]; hit.row >= 0) {
            // Several hits can share one table, so its current row has to be set right before each
            // use.
            hit.table->moveTo(hit.row);
            AddScannedGoods(*hit.table, scans[i].quantity);
            continue;
        }
        ShowNotFound();
        // The code stays for correction, unless the next one is being typed already.
        if (Edit1->text().isEmpty())
            Edit1->setText(scans[i].code);
        Edit1->setFocus();
        Edit1->end(false);
    }
}

// The note's rows stay shown while the message is up; for the rest of the batch its views wait again.
void TFrm_Clt_ScanBarcode1::ShowNotFound() {
    const bool suspended = m_workerRunning && DetailTable;
    if (suspended) {
        DetailTable->resumeViews();
        ShowCurrentRow();
    }
    ShowInfo(NotFoundText);
    // m_workerRunning is read again after the message, so the views are suspended only if the run
    // is still on and EndLookups will resume them.
    if (suspended && m_workerRunning)
        DetailTable->suspendViews();
}

void TFrm_Clt_ScanBarcode1::ShowCurrentRow() {
    if (BillGrid && DetailTable && !DetailTable->isEmpty())
        BillGrid->setCurrentIndex(BillGrid->model()->index(DetailTable->currentRow(), 0));
}

void TFrm_Clt_ScanBarcode1::IndexRows() {
    m_rowOfCode.clear();
    if (!DetailTable || !DetailTable->isActive())
        return;
    const int code = DetailTable->fieldIndex(QStringLiteral("tablecode"));
    // Without a tablecode column the index stays empty. Of several rows with the same code the
    // first is kept, so that is the one whose quantity grows.
    for (int r = 0; code >= 0 && r < DetailTable->rowCount(); ++r) {
        const QString key = DetailTable->value(r, code).toString().toCaseFolded();
        if (!key.isEmpty() && !m_rowOfCode.contains(key))
            m_rowOfCode.insert(key, r);
    }
}

// DetailTable must be set. A code not in the index is taken as absent without a search, so rows
// added here have to be entered in it. A hit is checked against the row, because deleting or
// sorting rows shifts numbers; a stale one causes one new indexing, and -1 if that does not match
// either.
int TFrm_Clt_ScanBarcode1::RowOfCode(const QString& code) {
    const db::MemTable& rows = *DetailTable;
    const int field = rows.fieldIndex(QStringLiteral("tablecode"));
    const auto matches = [&](int r) {
        return r >= 0 && r < rows.rowCount() &&
               rows.value(r, field).toString().compare(code, Qt::CaseInsensitive) == 0;
    };
    const QString key = code.toCaseFolded();
    if (key.isEmpty())
        return -1;
    int row = m_rowOfCode.value(key, -1);
    if (row < 0 || matches(row))
        return row;
    // The rows moved since they were indexed: index them again.
    IndexRows();
    row = m_rowOfCode.value(key, -1);
    return matches(row) ? row : -1;
}

// A row holding 3 that is scanned with quantity 2 ends at 5. An unknown code appends a row, where
// PutGoodsOnNoteRow fills in the goods first and the scanned quantity is set after it, so that it
// is the one that stays.
void TFrm_Clt_ScanBarcode1::AddScannedGoods(const db::MemTable& goods, double quantity) {
    if (!DetailTable || !DetailTable->isActive() || !goods.isActive() || goods.currentRow() < 0)
        return;
    db::MemTable& rows = *DetailTable;
    rows.suspendViews();
    try {
        if (rows.state() != db::TableState::Browse)
            rows.post();
        const QString code = goods.text(QStringLiteral("tablecode"));
        const int row = RowOfCode(code);
        if (row >= 0) {
            rows.moveTo(row);
            rows.edit();
            rows.setValue(QStringLiteral("qty"), rows.number(QStringLiteral("qty")) + quantity);
        } else {
            rows.append();
            PutGoodsOnNoteRow(rows, goods, Pricing, TaxRate, CustomerId);
            rows.setValue(QStringLiteral("qty"), quantity);
            // Entered at once so that the same code later in the batch raises this row instead of
            // appending a second one.
            m_rowOfCode.insert(code.toCaseFolded(), rows.currentRow());
        }
        rows.post();
    } catch (...) {
        // The row stays in edit; the next scan posts it again.
    }
    rows.resumeViews();
}

// The window lives on the stack and borrows the note's rows and the grid, so both must last until
// exec returns. Pricing and tax rate are set once here, before any scan can be made.
void ShowScanBarcode(NoteDocument& note, ui::GridView* grid, QWidget* parent) {
    TFrm_Clt_ScanBarcode1 window(parent);
    window.CustomerId = note.companyId();
    window.Pricing = note.pricing();
    window.TaxRate = note.settings().taxrate;
    window.BillGrid = grid;
    window.DetailTable = &note.rows();
    window.exec();
}
