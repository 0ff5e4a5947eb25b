#pragma once

#include "shell/PickerFrame.h"

// The one-column picker of the small code lists (units, colours, batch numbers, ...) and of the
// departments: names with their initials, no header row. Hosted like TFrm_AA_TwoQuery, in the host's
// panel PL_OneQuery:
//   header box:  Frm_AA_OneQuery1->InitPicker(0, nullptr, nullptr, {}, PL_OneQuery, Box_Batchno,
//                    "aa_batchno", "batchnoid", "*", {});
//   grid column: Frm_AA_OneQuery1->InitPicker(1, &FDM_Detail1, cxGDBTV_D1, "unit_name", PL_OneQuery,
//                    nullptr, "aa_unit", "unitid", "*", {});
// In grid-cell mode only the name is written into the row, never the key.
class TFrm_AA_OneQuery : public PickerFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_OneQuery(QWidget* parent = nullptr);

    QString IdField;
    QString NameField = QStringLiteral("name");
    QString ShortCaption;
    QString LongCaption;

    // As TFrm_AA_TwoQuery::InitPicker without the linked controls; the panel is always 400 wide and the
    // buttons keep their visibility.
    void InitPicker(int hostKind, db::MemTable* targetDataSet, ui::GridView* targetView,
                    const QString& targetField, QWidget* popupPanel, ui::PopupEdit* popupBox,
                    const QString& tableName, const QString& keyField, const QString& fieldList,
                    const SqlCondition& extraCondition);

    void ApplyPickedRow() override;
    void SpBtAddClick() override;

protected:
    SqlCondition SearchConditionOf(const QString& text) const override;
};
