/*
 * Opens a stored note for changing in a modal window. EditStoredBill reads the note's type and
 * print count, asks if it was printed, and runs the window. SaleId and BillType must be set before
 * exec, because showEvent uses them to build the editor; Saved is read after exec returns.
 */
#include "bills/AA_ModalEdit1.h"

#include "bills/SS_SaleInfo1.h"
#include "core/DataConnection.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/db/Connection.h"

#include <QVBoxLayout>

TFrm_AA_ModalEdit1::TFrm_AA_ModalEdit1(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_AA_ModalEdit1"));
    setWindowTitle(QStringLiteral("修改单据"));
    resize(751, 417);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TFrm_AA_ModalEdit1::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for example after minimizing, and must not
    // reset the size.
    if (!event->spontaneous())
        SizeToMainArea(this);
    QDialog::showEvent(event);
    if (!BillFrame && BillType == 0) {
        BillFrame = new TFrm_SS_SaleInfo1(this);
        layout()->addWidget(BillFrame);
        BillFrame->PrepareStoredBill(SaleId);
    }
    setWindowTitle(QStringLiteral("修改单据"));
}

void TFrm_AA_ModalEdit1::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    EnforceMinSize(this);
}

void TFrm_AA_ModalEdit1::done(int result) {
    // Returning without calling QDialog::done keeps the window open and exec running.
    if (BillFrame && !BillFrame->confirmDiscard())
        return;
    Saved = BillFrame ? BillFrame->Saved : 0;
    QDialog::done(result);
}

bool EditStoredBill(QWidget* owner, int saleId) {
    // Both stay 0 when the note is not found or the query fails; the print question is then
    // skipped and the window opens as for type 0.
    int billType = 0;
    int printed = 0;
    try {
        // The connection and statement end with the try block, so neither is held while the
        // question or the window is open.
        db::PooledConnection c = OpenDataConnection();
        db::Statement s = c->prepare(QStringLiteral("select billtype,printqty from ss_sale where saleid=?"));
        s.bind(1, saleId);
        if (s.step()) {
            billType = int(s.int64(0));
            printed = int(s.int64(1));
        }
    } catch (const std::exception&) {
    }
    if (printed > 0 && !AskYesNo(QStringLiteral("单据已被打印，是否确定再次修改？")))
        return false;
    TFrm_AA_ModalEdit1 window(owner);
    window.SaleId = saleId;
    window.BillType = billType;
    window.exec();
    return window.Saved != 0;
}
