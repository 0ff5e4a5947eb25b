#include "shell/OperatorNamePopup.h"

#include "core/DataAccess.h"
#include "platform/db/MemTable.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

OperatorNamePopup::OperatorNamePopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("PL_TwoQuery"));
    setFrameShape(QFrame::Box);
    resize(300, 260);
    LV_Names = new QListWidget(this);
    LV_Names->setObjectName(QStringLiteral("LV_Names"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(LV_Names);
    connect(LV_Names, &QListWidget::itemClicked, this, &OperatorNamePopup::Pick);
    connect(LV_Names, &QListWidget::itemActivated, this, &OperatorNamePopup::Pick);
}

void OperatorNamePopup::OpenBelow(QLineEdit* box) {
    db::MemTable FDM_Operators;
    LoadQuery(FDM_Operators, QueryMode::AllRows, "aa_staff",
              "staffid,tablecode,name,namecode,department_name", "name asc", 1,
              SqlText("loginflag=1 and useflag=0"));
    LV_Names->clear();
    for (int row = 0; FDM_Operators.isActive() && row < FDM_Operators.rowCount(); ++row) {
        const QString name =
            FDM_Operators.value(row, FDM_Operators.fieldIndex(QStringLiteral("name"))).toString();
        auto* item = new QListWidgetItem(name, LV_Names);
        if (name == box->text())
            LV_Names->setCurrentItem(item);
    }
    if (!LV_Names->currentItem() && LV_Names->count() > 0)
        LV_Names->setCurrentRow(0);
    resize(qMax(300, box->width()), 260);
    move(box->mapToGlobal(QPoint(0, box->height())));
    show();
    LV_Names->setFocus();
}

void OperatorNamePopup::Pick(QListWidgetItem* item) {
    if (!item)
        return;
    hide();
    emit namePicked(item->text());
}
