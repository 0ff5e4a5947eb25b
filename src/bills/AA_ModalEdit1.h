#pragma once

#include <QDialog>

class QWidget;
class TFrm_SS_SaleInfo1;

// The modal window "修改单据" of one stored note: its editor in mode 1; a voided note is shown locked.
class TFrm_AA_ModalEdit1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AA_ModalEdit1(QWidget* owner = nullptr);

    int SaleId = 0;
    int BillType = 0; // the editor opens only for 0, the delivery note
    int Saved = 0;    // the editor's Saved when the window closed
    TFrm_SS_SaleInfo1* BillFrame = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every way out (Esc, "退出(&C)", the close button, a save) ends here: asks before changes are lost.
    void done(int result) override;
};

// Opens the stored note in the edit window, as the note query does: a note printed before is changed only
// after "单据已被打印，是否确定再次修改？". True when the note was saved.
bool EditStoredBill(QWidget* owner, int saleId);
