#pragma once

#include "masterdata/DictionaryKinds.h"
#include "shell/lists/MasterModalList.h"

class QTreeWidget;

// The system dictionary "系统字典": the fifteen code lists, one at a time. The tree names the kinds; the
// grid shows the chosen kind's entries, disabled ones too, defaults first and then by name; entries are
// added and changed in the entry editor and deleted without a reference test (notes, goods and customers
// keep the name as text). A modal window; it opens on "客户区域".
class TFrm_AA_BaseList : public TMasterModalList {
    Q_OBJECT
public:
    explicit TFrm_AA_BaseList(QWidget* parent = nullptr);

    QTreeWidget* TreeView1;

    // The chosen kind (the tree's node), handed to the entry editor.
    DictionaryKind Kind;
    SqlCondition DictionaryCondition;

    void TreeView1Click();

protected:
    RowSource Rows() const override;
    void OpenEditor(int openMode) override;
    void FormShow() override;
};

// The main window's "系统字典": the window, modally; after it has closed the defaults of new notes are
// read again, so a changed default entry prefills the next new note.
void ShowDictionaryList(QWidget* owner);
