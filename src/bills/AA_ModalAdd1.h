#pragma once

#include <QPointer>
#include <QWidget>

class QMenu;
class TFrm_SS_SaleInfo1;

// The new-note window "送货开单": a tab of the main window whose editor enters one new note after another.
class TFrm_AA_ModalAdd1 : public QWidget {
    Q_OBJECT
public:
    // Sized to the main window's client area.
    explicit TFrm_AA_ModalAdd1(QWidget* owner = nullptr);

    // Its only item "复制单据" prepares the editor again as a copy of the note CopySaleId.
    QMenu* Pop_CopyData;
    TFrm_SS_SaleInfo1* BillFrame = nullptr;
    // The stored note the editor copies next: by its first preparation, or by "复制单据".
    int CopySaleId = 0;

    void N1Click();
    // Makes the editor a new note copied from the stored note saleId; asks first when that would drop a
    // note not saved yet. An editor still loading takes the copy when its load has ended.
    void CopyBill(int saleId);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Asks before a note not saved yet is lost; then frees its tab.
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_main;
};
