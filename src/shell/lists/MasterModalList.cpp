/*
 * Shows a master-data list inside a modal dialog and fills it from a worker. The first show event
 * starts the load; the worker reads every row into a MemTable of its own, and steps on the UI
 * thread copy it into the grid's table and then focus the first row.
 */
#include "shell/lists/MasterModalList.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/WindowRoutines.h"
#include "platform/ui/GridView.h"
#include "shell/FitColumns.h"
#include "shell/GridRoutines.h"
#include "shell/TableCopy.h"

#include <QDialog>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

class ModalListDialog : public QDialog {
public:
    ModalListDialog(QWidget* owner, TMasterModalList* list) : QDialog(owner) {
        setWindowTitle(list->windowTitle());
        setObjectName(list->objectName() + QStringLiteral("Dialog"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The dialog becomes the list's parent, so the list is deleted with the dialog when
        // ShowModalList returns.
        list->setParent(this);
        layout->addWidget(list);
        SizeToMainArea(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        EnforceMinSize(this);
    }
};

} // namespace

void TMasterModalList::showEvent(QShowEvent* event) {
    TMasterListFrame::showEvent(event);
    // A window can be shown again after being hidden; the flag keeps that from loading twice.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TMasterModalList::SetFixedColumns(const QList<ui::GridColumn>& columns) {
    ui::GridColumnConfig config;
    config.columns = columns;
    cxGDBTV_M->setColumnConfig(config);
    FitColumnsToWidth(cxGDBTV_M);
}

void TMasterModalList::ReloadRows() {
    StartWorker(this, [source = Rows()](Worker<TMasterModalList>& w) {
        {
            const auto wait = w.waitStep(&TMasterListFrame::SetWaitVisible, WaitTextLoading);
            auto rows = std::make_shared<db::MemTable>();
            LoadQuery(*rows, QueryMode::AllRows, source.table, "*", source.order, 1, source.condition);
            w.sync(&TMasterModalList::ShowLoadedRows, rows);
        }
        // Outside the block, so the wait is over and the window enabled again; a disabled window
        // cannot take the focus.
        w.sync(&TMasterModalList::FocusFirstRow);
    });
}

void TMasterModalList::ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows) {
    CopyMemTable(*rows, FDM_Master1);
    ClearGridSortOrder(cxGDBTV_M);
}

void TMasterModalList::FocusFirstRow() {
    if (cxGDBTV_M->model()->rowCount() > 0)
        FocusFirstGridRow(cxGDBTV_M);
}

void ShowModalList(QWidget* owner, TMasterModalList* list) {
    ModalListDialog dialog(owner, list);
    dialog.exec();
}
