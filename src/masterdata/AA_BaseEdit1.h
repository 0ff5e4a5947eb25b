#pragma once

#include "masterdata/DictionaryKinds.h"
#include "shell/lists/MasterEditFrame.h"

class QCheckBox;

// The dictionary-entry editor: one entry of one code list of the system dictionary (name, mnemonic,
// default and disabled flags), opened by the dictionary window ("新增", "修改") and by a one-column
// picker's "新增". The two remark lists share aa_remark: their entries carry typeflag, and a name is
// unique only among the entries of its own list.
class TFrm_AA_BaseEdit1 : public TMasterEditFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_BaseEdit1(const DictionaryKind& kind, QWidget* owner = nullptr);

    const QString EntryTable;
    const QString EntryNameField;
    const QString EntryKeyField;
    const QString EntryItemCaption;
    const QString EntryKindCaption;

    QLabel* Label4;
    QLineEdit* Edit1; // the name
    QLabel* Label1;
    QLineEdit* Edit2;     // 助记码
    QCheckBox* CheckBox2; // 默认标志
    QCheckBox* CheckBox1; // 停用标志

    void ShowDictionaryEntry(int mode);

protected:
    RecordReader RecordLoader() const override;
    void ShowRecord(int mode) override { ShowDictionaryEntry(mode); }
    SaveJob BuildSave() override;
    QList<QWidget*> FocusOrder() const override;
    QLineEdit* NameBox() const override { return Edit1; }
    QLabel* NameLabel() const override { return Label4; }
    bool AcceptsBlankName() const override { return true; }
    bool LastBoxMovesToButtons() const override { return true; }

private:
    const int TypeFlag; // -1 a plain code list
};

// Opens the entry editor modally on the kind: 0 a new entry with the preset name, 1 the opener's focused
// entry. It merges what it saves into the opener's rows.
void OpenDictionaryEntryEditor(QWidget* owner, ui::GridView* opener, int openMode, const DictionaryKind& kind,
                               const QString& presetName = {});
