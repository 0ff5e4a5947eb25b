#pragma once

#include "core/CustomerPricePolicy.h"
#include "core/LoadGeneration.h"
#include "core/SqlText.h"
#include "platform/db/MemTable.h"

#include <QFrame>
#include <QPointer>
#include <memory>

class QLineEdit;
class QToolButton;
struct PickerAddRequest;
namespace ui {
class ActivityIndicator;
class GridView;
class PopupEdit;
} // namespace ui

// What both pickers share: a search box over a list of one page of active records, dropped into a hidden
// panel of its host and shown as the pop-up of a header box (pop-up mode, HostKind 0) or of a grid
// column's pop-up editor (grid-cell mode). Every change of the search box loads the list again on a
// worker; the list shows the newest load. Keys typed while a load runs (Up, Down, Enter) act on the list
// of the newest load once it is there, so typing, Down and Enter pick what the operator saw coming.
class PickerFrame : public QFrame {
    Q_OBJECT
public:
    explicit PickerFrame(QWidget* parent = nullptr);
    ~PickerFrame() override;

    QWidget* Panel_Search;
    QLineEdit* Edit1;
    QToolButton* SpBtSearch;
    QToolButton* SpBtClear;
    ui::GridView* cxGDBTV_Q; // the list (cxGrid1 and its view)
    QWidget* Panel_Buttons;
    QToolButton* SpBtAdd;
    QToolButton* SpBtClose;
    ui::ActivityIndicator* AID_PopData;
    db::MemTable FDM_Pop;

    // Set by InitPicker.
    int HostKind = 0;
    db::MemTable* TargetDataSet = nullptr;
    QPointer<ui::GridView> TargetView;
    QString TargetField;
    QPointer<QWidget> PopupPanel;
    QPointer<ui::PopupEdit> PopupBox;
    QString TableName;
    QString KeyField;
    QString FieldList;
    SqlCondition ExtraCondition;
    SqlCondition SearchCondition;
    QString PickedText;
    qint64 PickedKey = 0;
    bool Initialising = false;

    // The pricing of the host's note, set once by the host: a picked customer sets it, a picked product is
    // priced by it. Null for hosts without note rows (lists, statistics filters): a customer picked there
    // changes no note.
    CustomerPricing* Pricing = nullptr;

    // Hands the current row (or the absence of one) to the host.
    virtual void ApplyPickedRow() = 0;
    // "新增": the table's editor, after its right.
    virtual void SpBtAddClick() = 0;
    // Runs the search of the search box's text (every change of it).
    void SpBtSearchClick();
    // "清空数据": empties the host's box or cell, then closes.
    void SpBtClearClick();
    // "退出": closes without picking.
    void SpBtCloseClick();

    // While a load runs the indicator turns; the list and the search box stay usable.
    void SetBusy(bool flag);
    bool IsLoading() const { return m_loadingGeneration != 0; }
    // The hand-back of one load; the result of an overtaken load is dropped.
    void LoadPage(int generation, const std::shared_ptr<db::MemTable>& rows);

protected:
    // InitPicker steps 1 and 2: members stored, search box emptied without a search, list closed.
    void BeginInit(int hostKind, db::MemTable* targetDataSet, ui::GridView* targetView,
                   const QString& targetField, QWidget* popupPanel, ui::PopupEdit* popupBox,
                   const QString& tableName, const QString& keyField, const QString& fieldList,
                   const SqlCondition& extraCondition);
    // The last step: the first load starts.
    void EndInit();
    void StartLoad();
    void SetPanelWidth(int width);
    bool IsGridMode() const { return HostKind != 0; }
    // The search condition of a text; an empty text gives the empty condition (" 1=1").
    virtual SqlCondition SearchConditionOf(const QString& text) const = 0;

    // Grid-cell mode: puts the target row in edit (a new row when the table is empty).
    void EditTargetRow();
    // Posts the target row; a row the table refuses is cancelled.
    void PostTargetRow();
    // Grid-cell mode: the host grid goes on after the target field (the next column's editor or row).
    void GoOnInGrid();
    // Pop-up mode: the box shows the text and carries the key, its pop-up closes, the caret at the end.
    void HandToBox(const QString& text, qint64 key);
    // Runs the "新增" editor of the table, if one is registered, with the pop-up put aside meanwhile (a modal
    // editor cannot take input under an open pop-up); the pop-up comes back with the list the editor added to.
    void OpenAddEditor(const PickerAddRequest& request);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RequestPick();
    void RequestMove(int rows);
    void PlaceIndicator();
    void resizeEvent(QResizeEvent* event) override;

    LoadGeneration m_loads;
    int m_loadingGeneration = 0;
    int m_pendingMoves = 0;
    bool m_pickPending = false;
};

// "<column> like '%text%'" with the text bound: the text found anywhere in the column, its own % and _
// matching as the wildcards they are.
SqlText ContainsPattern(const QString& column, const QString& text);
// The columns' ContainsPattern tests joined by "or".
SqlCondition AnyColumnContains(const QStringList& columns, const QString& text);
