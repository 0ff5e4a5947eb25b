#pragma once

#include "shell/PickerFrame.h"

class QLineEdit;

// The code-and-name picker of customers (aa_company), staff (aa_staff) and goods (aa_goods).
//
// A host keeps one hidden panel (PL_TwoQuery, 300 x 260) holding the frame and calls InitPicker each time
// the panel opens:
//   header box:  Box_Company->setPopupPanel(PL_TwoQuery);
//                connect(Box_Company, &ui::PopupEdit::initPopup, [this] {
//                    Frm_AA_TwoQuery1->InitPicker(0, nullptr, nullptr, {}, PL_TwoQuery, Box_Company, Edit5,
//                        Edit3, Edit4, nullptr, "aa_company", "companyid", "*", {}); });
//   grid column: cxGDBTV_D1->setPopupPanel(1, PL_TwoQuery) for the columns of pop-up control 1;
//                connect(cxGDBTV_D1, &ui::GridView::popupOpened, [this](int, const QString& field, QWidget*)
//                {
//                    if (field == "tablecode")
//                        Frm_AA_TwoQuery1->InitPicker(1, &FDM_Detail1, cxGDBTV_D1, "tablecode", PL_TwoQuery,
//                            Box_Company, nullptr, nullptr, nullptr, nullptr, "aa_goods", "goodsid", "*",
//                            {}); });
// A note editor sets Frm_AA_TwoQuery1->Pricing and ->Settings to its note's own once.
class TFrm_AA_TwoQuery : public PickerFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_TwoQuery(QWidget* parent = nullptr);

    // Four further host controls: a picked customer's contact, phone and address go into the first three.
    QPointer<QLineEdit> LinkContact;
    QPointer<QLineEdit> LinkPhone;
    QPointer<QLineEdit> LinkAddress;
    QPointer<QLineEdit> LinkDepartment;

    // Prepares the frame for the box or column whose pop-up opens and loads the first page. Host kind 0 is
    // pop-up mode (popupBox the host's box), any other grid-cell mode (the host's rows table, its grid and
    // the field of the column; popupBox may be another box whose tag is the customer key of the rows). The
    // grid is its own table view here. The table, key, field list and extra condition are the program's
    // own ("zg_flag=1", "loginflag=1", ...); the extra condition may carry bound values.
    void InitPicker(int hostKind, db::MemTable* targetDataSet, ui::GridView* targetView,
                    const QString& targetField, QWidget* popupPanel, ui::PopupEdit* popupBox,
                    QLineEdit* linkContact, QLineEdit* linkPhone, QLineEdit* linkAddress,
                    QLineEdit* linkDepartment, const QString& tableName, const QString& keyField,
                    const QString& fieldList, const SqlCondition& extraCondition);

    void ApplyPickedRow() override;
    void SpBtAddClick() override;

    // Adds a column to the list: 100 wide, read-only, its header centred.
    void AddPickerColumn(const QString& field, const QString& caption, int width);

protected:
    SqlCondition SearchConditionOf(const QString& text) const override;

private:
    void BuildColumns();
    void ApplyToBox();
    void ApplyToGrid();
};
