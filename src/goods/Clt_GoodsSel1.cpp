/*
 * Lets the operator tick goods in a paged list and puts them on a note in one go. The list is a
 * reduced form of the goods list, held by a modal dialog that works directly on the note's own
 * rows table. ToolButton1Click collects the ticked records, walks them and calls PutOnNote for
 * each goods it finds; PutOnNote either raises the quantity of a row with the same code or inserts
 * a new one. The set of folded codes shared by both must follow each posted row, because it
 * decides whether the note is searched at all.
 */
#include "goods/Clt_GoodsSel1.h"

#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "note/GoodsNoteRow.h"
#include "note/NoteDocument.h"
#include "platform/db/FieldType.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/PickerFrame.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// One entry only, matching item 0 in SearchCondition; the choice box that would offer others is
// hidden.
const QList<TGoodsPagedList::SearchItem>& selectionSearchItems() {
    static const QList<TGoodsPagedList::SearchItem> items = {
        {"模糊查询",
         {"a.tablecode", "a.name", "a.namecode", "a.goodsmodal", "a.providerno", "a.barcode", "a.remark"}}};
    return items;
}

// The caption is decoded as UTF-8 because it holds Chinese text, while object names are plain
// ASCII.
QToolButton* toolButton(QToolBar* bar, const char* objectName, const char* text) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(objectName));
    button->setText(QString::fromUtf8(text));
    button->setMinimumSize(63, 37);
    bar->addWidget(button);
    return button;
}

// The codes on the note, letter case aside: a goods whose code is not among them needs no search.
QSet<QString> codesOnNote(const db::MemTable& rows) {
    QSet<QString> codes;
    const int field = rows.fieldIndex(QStringLiteral("tablecode"));
    // The column test sits in the loop condition, so a table without the column gives an empty set
    // and each goods then counts as new.
    for (int r = 0; field >= 0 && r < rows.rowCount(); ++r)
        codes.insert(rows.value(r, field).toString().toCaseFolded());
    return codes;
}

// The row of the rows table with the product code, letter case aside; -1 when none has it. An empty code
// matches nothing.
int rowOfCode(const db::MemTable& rows, const QSet<QString>& codes, const QString& code) {
    const int field = rows.fieldIndex(QStringLiteral("tablecode"));
    // The set answers the common case of a new code without scanning the rows. The scan below runs
    // only for codes known to be present and returns the first match, so with duplicate codes the
    // upper row is the one used.
    if (code.isEmpty() || field < 0 || !codes.contains(code.toCaseFolded()))
        return -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, field).toString().compare(code, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// The rows as few ranges of neighbouring rows of the first column.
QItemSelection rowRanges(const QAbstractItemModel* model, QList<int> rows) {
    // Works on its own copy of the list, since the grouping needs ascending order. Rows 7, 3, 4, 5
    // become 3, 4, 5, 7 and give two ranges, 3 to 5 and 7 to 7. The comparison with "<=" also lets
    // a repeated row number fall into the same range.
    std::sort(rows.begin(), rows.end());
    QItemSelection ranges;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i + 1;
        while (end < rows.size() && rows[end] <= rows[end - 1] + 1)
            ++end;
        ranges.select(model->index(rows[i], 0), model->index(rows[end - 1], 0));
        i = end;
    }
    return ranges;
}

} // namespace

TGoodsSelectionList::TGoodsSelectionList(QWidget* parent)
    : TGoodsPagedList(GoodsListSetup(QStringLiteral("选择产品主项"), selectionSearchItems()), parent),
      CheckBox1(new QCheckBox(QStringLiteral("连续选择"), Panel_Top)) {
    setObjectName(QStringLiteral("GoodsSelectionList"));
    // Only goods in use, whatever the tree node: "正常" stays ticked, the state buttons and the search
    // choice are not offered.
    for (QWidget* w :
         std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3, Label6, ComboBox1})
        w->hide();
    Label7->setText(QStringLiteral("请输入查询关键词："));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Inserted before the last item of the top layout, not after it.
    TopLayout()->insertWidget(TopLayout()->count() - 1, CheckBox1);
    Panel_Buttons->hide();

    // The pop-up menu: "刷新", "新增", "修改", "表格列配置"; no export here.
    N3 = new QAction(QStringLiteral("新增"), this);
    N3->setObjectName(QStringLiteral("N3"));
    N4 = new QAction(QStringLiteral("修改"), this);
    N4->setObjectName(QStringLiteral("N4"));
    // N8 serves as the anchor for the new items, so it may be removed only after they are
    // inserted.
    AutoResfreshPop1->insertActions(N8, {N3, N4});
    AutoResfreshPop1->removeAction(N8);
    for (QAction* item : RowCommandItems) // its own 新增 and 修改 stand in for the hidden buttons
        AutoResfreshPop1->removeAction(item);
    connect(N3, &QAction::triggered, this, &TMasterListFrame::SpBtAddClick);
    connect(N4, &QAction::triggered, this, &TMasterListFrame::SpBtEditClick);
    // Cuts the connections from rowChosen to this list, so choosing a row no longer triggers what
    // the base class bound to it. Connections to other receivers are untouched.
    disconnect(cxGDBTV_M, &ui::GridView::rowChosen, this, nullptr);
}

SqlCondition TGoodsSelectionList::SearchCondition(int item, const QString& text) const {
    if (item != 0)
        return {};
    return AnyColumnContains(selectionSearchItems()[0].columns, text);
}

// NoteRows refers to the note's own table, not to a copy: selected goods change the note
// immediately and the note must outlive the dialog. The button initialisers add to ToolBar1, so
// the toolbar has to be constructed before them.
TFrm_Clt_GoodsSel1::TFrm_Clt_GoodsSel1(NoteDocument& note, QWidget* parent)
    : QDialog(parent), ToolBar1(new QToolBar(this)), ToolButton7(toolButton(ToolBar1, "ToolButton7", "新增")),
      ToolButton8(toolButton(ToolBar1, "ToolButton8", "修改")),
      ToolButton1(toolButton(ToolBar1, "ToolButton1", "选择")),
      ToolButton4(toolButton(ToolBar1, "ToolButton4", "    退出    ")), List(new TGoodsSelectionList(this)),
      NoteRows(note.rows()), m_note(note) {
    setObjectName(QStringLiteral("Frm_Clt_GoodsSel1"));
    setWindowTitle(QStringLiteral("批量选择产品"));
    // ShowGoodsSelection creates the dialog on the stack, so it must not delete itself when
    // closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton7->hide();
    ToolButton8->hide();
    // A QToolBar hides a widget through its action.
    for (QAction* action : ToolBar1->actions())
        if (QWidget* w = ToolBar1->widgetForAction(action); w == ToolButton7 || w == ToolButton8)
            action->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(List, 1);
    CustomerId = note.companyId();

    connect(ToolButton7, &QToolButton::clicked, List, &TMasterListFrame::SpBtAddClick);
    connect(ToolButton8, &QToolButton::clicked, List, &TMasterListFrame::SpBtEditClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TFrm_Clt_GoodsSel1::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
}

void TFrm_Clt_GoodsSel1::showEvent(QShowEvent* event) {
    // Sized only when the program shows the dialog; a show event from the window system, such as a
    // restore, keeps the current size.
    if (!event->spontaneous())
        SizeToMainArea(this);
    QDialog::showEvent(event);
}

// Expects the note table to have no pending edit and leaves none behind on a normal return: the
// row is either posted or cancelled. An exception passes through, and the caller cancels the row.
void TFrm_Clt_GoodsSel1::PutOnNote(GoodsNoteRowWriter& writer, int goodsRow, QSet<QString>& codes) {
    const db::MemTable& goods = List->FDM_Master1;
    const int codeField = goods.fieldIndex(QStringLiteral("tablecode"));
    const QString code = codeField >= 0 ? db::storageText(goods.value(goodsRow, codeField))
                                        : goods.text(QStringLiteral("tablecode"));
    const int present = rowOfCode(NoteRows, codes, code);
    if (present >= 0) {
        if (!NoteRows.moveTo(present) || !NoteRows.edit())
            return;
        // A goods already on the note gets no second row; a quantity of 2 becomes 3 and the row's
        // other columns are not written here.
        NoteRows.setValue(QStringLiteral("qty"), NoteRows.value(QStringLiteral("qty")).toDouble() + 1);
    } else {
        if (!NoteRows.insert())
            return;
        writer.put(goodsRow);
    }
    // The code is read back from the posted row and added to the set, so a later goods in the same
    // walk finds it. With "A1" and "a1" both ticked, the first inserts a row and the second raises
    // its quantity. A refused row is cancelled and its code stays out of the set.
    if (NoteRows.post())
        codes.insert(NoteRows.text(QStringLiteral("tablecode")).toCaseFolded());
    else
        NoteRows.cancel();
}

// Takes a snapshot of the ticked records, writes them to the note with the views suspended, then
// unticks what was handled. The suspend and resume calls must stay paired, or the grids stop
// refreshing.
void TFrm_Clt_GoodsSel1::ToolButton1Click() {
    ui::GridView* view = List->cxGDBTV_M;
    const QList<SelectedRecord> ticked = SelectedRecords(view, List->FDM_Master1, List->KeyColumn);
    if (ticked.isEmpty()) {
        ShowInfo(QStringLiteral("请先勾选！"));
        return;
    }
    QString failed;
    QSet<QString> codes = codesOnNote(NoteRows);
    // The goods rows by key, found once for the whole walk.
    db::MemTable& goods = List->FDM_Master1;
    // Saves a table scan for each ticked record. Row numbers serve as values, so the goods table
    // must not be reordered or reloaded during the walk.
    QHash<qint64, int> goodsRows;
    const int keyField = goods.fieldIndex(List->KeyColumn);
    for (int r = 0; keyField >= 0 && r < goods.rowCount(); ++r)
        goodsRows.insert(goods.value(r, keyField).toLongLong(), r);
    QList<int> walked;
    int lastGoods = -1;
    view->setUpdatesEnabled(false);
    NoteRows.suspendViews();
    {
        // The look-up connection goes back to its pool before any message shows; a failed price look-up
        // stops the walk.
        GoodsNoteRowWriter writer(NoteRows, goods, m_note.pricing(), m_note.settings().taxrate, CustomerId,
                                  FailedLookup::Throw);
        // Goes from the last ticked record to the first, so new rows are inserted in reverse of
        // the order SelectedRecords returned.
        for (qsizetype i = ticked.size() - 1; i >= 0; --i) {
            const SelectedRecord& row = ticked[i];
            try {
                // A record whose key is no longer in the goods table is skipped without a message,
                // yet it is still counted as walked and unticked.
                if (const auto found = goodsRows.constFind(row.key); found != goodsRows.cend()) {
                    // The goods are read by their row: the list's cursor moves once, at the end.
                    lastGoods = found.value();
                    PutOnNote(writer, lastGoods, codes);
                }
            } catch (const std::exception& e) {
                // Drops the half-written row and ends the walk; rows posted earlier stay on the
                // note. With three records ticked and the second failing, the third is on the note
                // and unticked, while the second and first keep their ticks.
                NoteRows.cancel();
                failed = QStringLiteral("操作失败：") + QString::fromUtf8(e.what()) + QStringLiteral("！");
                break;
            }
            walked.append(row.viewRow);
        }
    }
    // Stays at -1 when no ticked record was found, and then the list's cursor is left where it
    // was.
    if (lastGoods >= 0)
        goods.moveTo(lastGoods);
    // The rows walked are unticked together.
    view->selectionModel()->select(rowRanges(view->model(), walked),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    NoteRows.resumeViews();
    view->setUpdatesEnabled(true);
    // The message waits until the views are live again, so the grids behind it show the rows that
    // were added.
    if (!failed.isEmpty())
        ShowFailedRecords(this, failed);
    // With "连续选择" ticked the dialog stays open for another round; otherwise one pass closes it.
    if (!List->CheckBox1->isChecked())
        accept();
}

// Blocks until the dialog closes. The result of exec is not needed, because the selected goods are
// already in the note's rows by then.
void ShowGoodsSelection(NoteDocument& note, QWidget* parent) {
    TFrm_Clt_GoodsSel1 dialog(note, parent);
    dialog.exec();
}
