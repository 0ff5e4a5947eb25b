#pragma once

#include "goods/GoodsPagedList.h"

#include <QDialog>
#include <QSet>

class GoodsNoteRowWriter;
class QCheckBox;
class QToolBar;
class NoteDocument;

// The goods in use of the batch goods selection, page by page, by category and one search over code, name,
// initials, model, maker's number, bar code and remark; "新增" and "修改" in its pop-up menu.
class TGoodsSelectionList : public TGoodsPagedList {
    Q_OBJECT
public:
    explicit TGoodsSelectionList(QWidget* parent = nullptr);

    QCheckBox* CheckBox1; // 连续选择
    QAction* N3;          // 新增
    QAction* N4;          // 修改

protected:
    SqlCondition SearchCondition(int item, const QString& text) const override;
};

// "批量选择产品": ticked goods go onto the rows of a note in one step. A goods whose code the
// note has already (letter case aside) gets one more; any other becomes a new row, priced by the
// customer's price policy, inserted before the note's current row. Each row posted is computed as if typed.
class TFrm_Clt_GoodsSel1 : public QDialog {
    Q_OBJECT
public:
    TFrm_Clt_GoodsSel1(NoteDocument& note, QWidget* parent = nullptr);

    QToolBar* ToolBar1;
    QToolButton* ToolButton7; // 新增 (hidden)
    QToolButton* ToolButton8; // 修改 (hidden)
    QToolButton* ToolButton1; // 选择
    QToolButton* ToolButton4; // 退出
    TGoodsSelectionList* List;

    // The note's customer (0: none picked) and rows.
    qint64 CustomerId = 0;
    db::MemTable& NoteRows;

    // "选择": the ticked goods from the bottom up onto the note; the window closes unless "连续选择".
    void ToolButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Puts the goods of a row of the list's goods onto the note: raises a row of its code or inserts one.
    // codes: those on the note, letter case folded; the goods' code joins them.
    void PutOnNote(GoodsNoteRowWriter& writer, int goodsRow, QSet<QString>& codes);

    NoteDocument& m_note;
};

// The batch goods selection window for the note, shown modally over parent.
void ShowGoodsSelection(NoteDocument& note, QWidget* parent);
