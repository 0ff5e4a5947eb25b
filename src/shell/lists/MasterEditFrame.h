#pragma once

#include "core/SaveOutcome.h"
#include "core/ui/TypedWorkDialog.h"
#include "platform/db/MemTable.h"
#include "shell/lists/EditorBoxes.h"
#include "shell/lists/MasterPagedList.h"

#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TFrm_WaitLoading1;
namespace ui {
class ActivityIndicator;
class GridView;
} // namespace ui

// The editor dialog that every master-data editor is built on: "保存新增(&S)" (SaveMode 0: insert and stay
// for the next record), "保存退出(&A)" (SaveMode = OpenMode + 1: 1 insert, 2 update, then close) and
// "取消退出(&C)"; Esc closes without saving, after asking when something was typed; Enter moves on to the
// next box. When shown it reads the record (OpenMode 1: the opener's focused row) on a worker and, when the
// editor has a label grid, relabels its labels from that grid's column configuration. A save checks the
// trimmed name (and, for an update, the code), runs the editor's statement on a worker and, on success,
// merges the stored record into the opener's rows. After "保存新增(&S)" the dialog shows a new record and
// saves inserts from then on, also when it was opened on an existing record, so that no later save overwrites
// that record.
//
// An editor gives its function number, table and key, the source of its record, its boxes (FocusOrder,
// NameBox/NameLabel, CodeBox/CodeLabel), how it shows a record and what its save does.
class TMasterEditFrame : public TypedWorkDialog {
    Q_OBJECT
public:
    TMasterEditFrame(const char* functionNumber, const QString& keyColumn, QWidget* owner = nullptr);
    ~TMasterEditFrame() override;

    // Set by the opener before the dialog is shown.
    int OpenMode = 0;
    QPointer<ui::GridView> OpenerView;
    QString PresetName;

    int SaveMode = 0;
    qint64 RecordId = 0;
    db::MemTable FDM_Edit1;

    QWidget* Panel_Right;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    ui::ActivityIndicator* AID_Label;

    const QString FunctionNumber;
    const QString KeyColumn;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // The checks and the save worker of the SaveMode set by the button.
    void Save();
    // Copies the stored record into the opener's rows: an update into the row of the key, an insert as a
    // new row; every field of the opener's rows that the record has.
    void MergeIntoOpener();

    // Worker steps.
    void SetWaitVisible(bool show, const QString& text);
    void SetLabelBusy(bool busy);
    void ShowLoadedRecord(const std::shared_ptr<db::MemTable>& record);
    void ApplyLabels(const std::shared_ptr<db::MemTable>& config);
    void SaveFinished(const SaveOutcome& result, const std::shared_ptr<db::MemTable>& stored);
    // The name box focused with the caret at its end.
    void FocusNameBox();

protected:
    // Reads the record of a key into a table; runs on a worker.
    using RecordReader = std::function<void(db::MemTable& target, qint64 key)>;
    virtual RecordReader RecordLoader() const = 0;
    // Fills the boxes: 0 a new record (with the presets), 1 the record in FDM_Edit1.
    virtual void ShowRecord(int mode) = 0;
    // The save of SaveMode, built on the UI thread from the boxes; it runs on a worker, stores the record
    // and reads it back into its table; a job that finds nothing changed writes nothing and says so.
    using SaveJob = std::function<SaveOutcome(db::MemTable& stored)>;
    virtual SaveJob BuildSave() = 0;
    // The grid whose column configuration relabels the labels ("" none), and the panels of the labels.
    virtual QString LabelGridName() const { return {}; }
    virtual QList<QWidget*> LabelPanels() const { return {}; }
    // The boxes in the order Enter moves through them.
    virtual QList<QWidget*> FocusOrder() const = 0;
    virtual QLineEdit* NameBox() const = 0;
    virtual QLabel* NameLabel() const = 0;
    // The code box and its label; null when the editor has no code.
    virtual QLineEdit* CodeBox() const { return nullptr; }
    virtual QLabel* CodeLabel() const { return nullptr; }
    // Whether a name of blanks only is taken as typed (only the empty name is refused); else it is refused
    // like the empty one.
    virtual bool AcceptsBlankName() const { return false; }
    // Whether Enter in the last box moves on to the first enabled of the three buttons (else the last box
    // keeps its Enter, as a memo does for a new line).
    virtual bool LastBoxMovesToButtons() const { return false; }
    // The mnemonic box takes the name's pinyin initials when it is still empty as either box is left.
    void FillMnemonicFromName(QLineEdit* nameBox, QLineEdit* mnemonicBox);
    // Makes a box that Enter moves to visible (its page of a page control).
    virtual void RevealBox(QWidget*) {}
    // Further loads of the editor, started when it is shown.
    virtual void StartOwnLoads() {}
    // The editor's own checks after the name and code, on the UI thread: false stops the save (the check
    // has told the operator why).
    virtual bool CheckBeforeSave() { return true; }
    // Told after each successful save, once the opener has the record, before the dialog closes or shows a
    // new record.
    virtual void RecordSaved() {}
    // The right of "保存新增(&S)" ("03") or "保存退出(&A)" ("04").
    bool HasEditRight(const char* operation) const;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartRecordLoad();
    void StartLabelLoad();
    bool RequireText(QLineEdit* box, QLabel* label);
    // Moves the focus to the box after this one; false when it is the last.
    bool FocusNext(QWidget* from);

    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
    bool m_started = false;
};
