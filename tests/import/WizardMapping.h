#pragma once

#include "import/AA_InputData1.h"

#include <QComboBox>
#include <QTableWidget>

namespace kvxtest {

// The mapping box of the wizard's field with the caption, or null.
inline QComboBox* MappingBox(const TFrm_AA_InputData1& wizard, const QString& caption) {
    for (int row = 0; row < wizard.ValueListEditor1->rowCount(); ++row)
        if (wizard.ValueListEditor1->item(row, 0)->text() == caption)
            return qobject_cast<QComboBox*>(wizard.ValueListEditor1->cellWidget(row, 1));
    return nullptr;
}

} // namespace kvxtest
