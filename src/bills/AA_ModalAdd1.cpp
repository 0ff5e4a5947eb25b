/*
 * Hosts one bill editor, created when the window is first shown and reused for each later copy.
 * CopySaleId hands over the note to copy: showEvent or N1Click takes the number and sets it back
 * to 0, so one request is loaded once. CopyBill stores a number and then follows the same path as
 * the menu item.
 */
#include "bills/AA_ModalAdd1.h"

#include "bills/SS_SaleInfo1.h"
#include "bills/TradeTemplates.h"
#include "core/AppGlobals.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "shell/MainTabs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

TFrm_AA_ModalAdd1::TFrm_AA_ModalAdd1(QWidget* owner) : QWidget(owner), m_main(owner) {
    setObjectName(QStringLiteral("Frm_AA_ModalAdd1"));
    // An accepted close destroys the window, so pointers to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("送货开单"));
    Pop_CopyData = new QMenu(this);
    Pop_CopyData->setObjectName(QStringLiteral("Pop_CopyData"));
    QAction* copy = Pop_CopyData->addAction(QStringLiteral("复制单据"));
    copy->setObjectName(QStringLiteral("N1"));
    connect(copy, &QAction::triggered, this, &TFrm_AA_ModalAdd1::N1Click);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (MainClientWidth > 0 && MainClientHeight > 0)
        resize(MainClientWidth, MainClientHeight);
}

void TFrm_AA_ModalAdd1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once; the test keeps the first editor and what was entered
    // in it.
    if (BillFrame)
        return;
    setWindowTitle(QStringLiteral("送货开单"));
    BillFrame = new TFrm_SS_SaleInfo1(this);
    layout()->addWidget(BillFrame);
    ConnectTradeTemplates(*BillFrame);
    BillFrame->CopySaleId = std::exchange(CopySaleId, 0);
    BillFrame->PrepareBill();
}

void TFrm_AA_ModalAdd1::N1Click() {
    // Before the first show there is no editor, but the number stays: CopyBill(57) on a window not
    // yet shown is carried out by showEvent.
    if (!BillFrame || CopySaleId <= 0)
        return;
    if (BillFrame->IsBusy()) {
        // Two loads of one editor may not overlap: the copy waits for the running one.
        QTimer::singleShot(50, this, &TFrm_AA_ModalAdd1::N1Click);
        return;
    }
    // Taken before the question, so answering no drops the request, and the menu item does nothing
    // until a new number is set.
    const int saleId = std::exchange(CopySaleId, 0);
    if (BillFrame->hasUnsavedWork() &&
        !AskYesNoDefaultNo(QStringLiteral("当前单据尚未保存，是否确定放弃并复制单据？")))
        return;
    BillFrame->CopySaleId = saleId;
    BillFrame->PrepareBill();
}

void TFrm_AA_ModalAdd1::CopyBill(int saleId) {
    CopySaleId = saleId;
    N1Click();
}

void TFrm_AA_ModalAdd1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EnforceMinSize(this);
}

void TFrm_AA_ModalAdd1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrm_AA_ModalAdd1::closeEvent(QCloseEvent* event) {
    if (BillFrame && !BillFrame->confirmDiscard()) {
        event->ignore();
        return;
    }
    // m_main becomes null by itself when the main window is destroyed first; there is then no tab
    // to remove.
    if (m_main)
        SyncMainTab(m_main, TabMode::Remove, windowTitle());
    event->accept();
}
