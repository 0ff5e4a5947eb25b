#pragma once

#include "platform/db/MemTable.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TFrm_WaitLoading1;

// The batch-update dialog "批量更新": the operator picks the one value that a list then writes into all
// its selected rows. The kind chooses the list: -10 and -11 the in-use flag of goods and customers, -12 a
// customer's price policy, 0 to 8 a code list (texture, place of origin, unit, brand, colour, store,
// packing, approval number, customer area) whose chosen name the caller writes into NameColumn.
class TFrm_AA_PatchEdit1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AA_PatchEdit1(QWidget* owner = nullptr);

    QLabel* Label4;
    QComboBox* BoxGoodsFlag;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    db::MemTable FDM_Master1;

    int Kind = 0;
    bool OkFlag = false;
    int ChosenValue = 0;
    QString TableName;
    QString KeyColumn;
    QString Condition;
    QString NameColumn;
    QString ChosenText;

    // "确定(&O)": takes the selected entry and closes. The empty entry of a code list gives the value 0 and
    // an empty text: the caller clears the column.
    void BitBtn2Click();
    // "取消(&C)" (and Esc): closes, OkFlag stays false.
    void BitBtn3Click();

    void SetWaitVisible(bool show, const QString& text);
    void ShowCodeList(const std::shared_ptr<db::MemTable>& rows);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFixedList();
    void StartCodeListLoad();
    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};

// What the batch-update dialog gave: value -1 when nothing was chosen (cancelled); else the value (the record
// key of a code-list entry, the number of a fixed entry), the chosen text and, for code lists, the caller's
// column that takes the text.
struct PatchChoice {
    int value = -1;
    QString text;
    QString nameColumn;
    bool chosen() const { return value >= 0; }
};

// The callers' protocol: shows the dialog of the kind modally, owned by the list window, and reads it.
PatchChoice AskPatchValue(QWidget* owner, int kind);
