#pragma once

#include "core/NoteSettings.h"
#include "core/SqlText.h"
#include "note/CustomerPricePolicy.h"
#include "platform/db/MemTable.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>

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
// column's pop-up editor (grid-cell mode). The page is read on the UI thread, as the operator waits for it:
// a page query stops at its first page of matches. The searches of a burst of keystrokes run once, for the
// last text, when the keys are handled; a key that acts on the list (Up, Down, Enter, a double-click) first
// runs the search it would otherwise overtake, so typing, Down and Enter pick from the list of the text
// typed.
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
    // The settings of the host's note, set once with Pricing: a picked product's row takes its tax rate.
    // Null for hosts without note rows; a row picked without them takes the tax rate in force.
    const NoteSettings* Settings = nullptr;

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

    // Around a load: the indicator shows and the search box is read-only; at the end the first row is
    // current.
    void SetBusy(bool flag);
    // True while a search waits to run.
    bool IsLoading() const { return m_searchPending; }
    // Runs the waiting search now: the first page of the search condition into FDM_Pop.
    void LoadPage();

protected:
    // InitPicker steps 1 and 2: members stored, search box emptied without a search, list closed.
    void BeginInit(int hostKind, db::MemTable* targetDataSet, ui::GridView* targetView,
                   const QString& targetField, QWidget* popupPanel, ui::PopupEdit* popupBox,
                   const QString& tableName, const QString& keyField, const QString& fieldList,
                   const SqlCondition& extraCondition);
    // The last step: the first page is loaded.
    void EndInit();
    // Asks for a load of the search condition; it runs when the keys at hand are handled.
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
    // editor cannot take input under an open pop-up); the pop-up comes back with the list the editor added
    // to.
    void OpenAddEditor(const PickerAddRequest& request);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RequestPick();
    void RequestMove(int rows);
    void PlaceIndicator();
    void resizeEvent(QResizeEvent* event) override;

    QTimer m_searchTimer;
    bool m_searchPending = false;
};

// The columns' SqlText::like tests joined by "or": the text found anywhere in one of them, its own % and _
// matching as the wildcards they are.
SqlCondition AnyColumnContains(const QStringList& columns, const QString& text);
