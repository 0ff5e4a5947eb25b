#pragma once

#include "platform/db/MemTable.h"

#include <QDialog>
#include <QPointer>

class TFrm_WaitLoading1;
namespace ui {
class GridView;
struct GridColumn;
} // namespace ui

// A modal dialog around one grid over its own memory table: shown, it takes three quarters of the main
// window's client area and starts its load; it keeps at least 835 x 500; while a worker runs it shows a
// wait window of its own and is disabled, and afterwards it focuses the grid's first row.
class GridDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridDialog(QWidget* owner = nullptr);
    ~GridDialog() override;

    ui::GridView* cxGDBTV_M;
    db::MemTable FDM_Master1;

    // The wait step of the dialog's workers.
    void SetWaitVisible(bool show, const QString& text);

protected:
    // Starts the dialog's load when it is shown.
    virtual void StartLoad() = 0;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};

// A read-only column of a dialog's grid.
ui::GridColumn ReadOnlyColumn(const char* field, const char* caption, int width, bool visible = true);
