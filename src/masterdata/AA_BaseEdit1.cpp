/*
 * A small modal editor for one entry of a dictionary table, with its name, mnemonic code and two
 * flags. The DictionaryKind given to the constructor supplies table, key, captions and type flag,
 * so one form serves many dictionaries. RecordLoader and BuildSave hand the base frame a way to
 * read and to write the record, while ShowDictionaryEntry moves values from FDM_Edit1 into the
 * controls.
 */
#include "masterdata/AA_BaseEdit1.h"

#include "core/LoadQuery.h"
#include "core/ui/WindowRoutines.h"
#include "masterdata/NamedRecordSave.h"
#include "platform/db/MemTable.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The caption is decoded as UTF-8 because it holds Chinese text; the parent widget owns the box.
QCheckBox* newCheckBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TFrm_AA_BaseEdit1::TFrm_AA_BaseEdit1(const DictionaryKind& kind, QWidget* owner)
    : TMasterEditFrame("001", kind.keyField, owner), EntryTable(kind.table),
      EntryNameField(QStringLiteral("name")), EntryKeyField(kind.keyField),
      EntryItemCaption(kind.itemCaption), EntryKindCaption(kind.kindCaption), TypeFlag(kind.typeflag) {
    setObjectName(QStringLiteral("Frm_AA_BaseEdit1"));
    setWindowTitle(EntryItemCaption);
    auto* fields = new QWidget(this);
    // The limit applies to the name and the mnemonic code alike.
    const int maxLength = kind.isRemark() ? 255 : 50;
    Label4 = NewBoxLabel(fields, "Label4", EntryItemCaption + QStringLiteral("："));
    Edit1 = NewTextBox(fields, "Edit1", maxLength);
    Label1 = NewBoxLabel(fields, "Label1", QStringLiteral("助记码："));
    Edit2 = NewTextBox(fields, "Edit2", maxLength);
    CheckBox2 = newCheckBox(fields, "CheckBox2", "默认标志");
    CheckBox1 = newCheckBox(fields, "CheckBox1", "停用标志");

    auto* grid = new QGridLayout(fields);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto* flags = new QHBoxLayout;
    flags->addWidget(CheckBox2);
    flags->addWidget(CheckBox1);
    flags->addStretch();
    grid->addLayout(flags, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    auto* root = new QHBoxLayout(this);
    root->addWidget(fields, 1);
    root->addWidget(Panel_Right);
    FillMnemonicFromName(Edit1, Edit2);
    ui::makeFixedDialog(this, {460, 150});
}

QList<QWidget*> TFrm_AA_BaseEdit1::FocusOrder() const {
    return {Edit1, Edit2};
}

TMasterEditFrame::RecordReader TFrm_AA_BaseEdit1::RecordLoader() const {
    // Table and key are captured as copies rather than through this, so the reader does not depend
    // on the editor's members when it is called.
    return [table = EntryTable, key = EntryKeyField](db::MemTable& target, qint64 id) {
        LoadQuery(target, QueryMode::AllRows, SqlFrom::checkedTable(table), "*",
                  SqlOrder(key, Qt::AscendingOrder, {table}), 1, SqlText::equals(key, id));
    };
}

// Stored values are shown only in mode 1 with an open record set and a current row; any other case
// blanks the form. Mode 0 puts the preset name in first, and PresetName is then cleared, so it
// fills one entry and the next new one starts empty.
void TFrm_AA_BaseEdit1::ShowDictionaryEntry(int mode) {
    const bool stored = mode == 1 && FDM_Edit1.isActive() && FDM_Edit1.currentRow() >= 0;
    if (!stored) {
        Edit1->setText(mode == 0 ? PresetName : QString());
        PresetName.clear();
        Edit2->clear();
        CheckBox2->setChecked(false);
        CheckBox1->setChecked(false);
        return;
    }
    Edit1->setText(FDM_Edit1.text(EntryNameField));
    Edit2->setText(FDM_Edit1.text(QStringLiteral("namecode")));
    CheckBox2->setChecked(FDM_Edit1.boolean(QStringLiteral("defaultflag")));
    CheckBox1->setChecked(FDM_Edit1.boolean(QStringLiteral("useflag")));
}

// The control values are copied into the record here, so this has to run where the widgets may be
// read.
TMasterEditFrame::SaveJob TFrm_AA_BaseEdit1::BuildSave() {
    NamedRecord record{EntryTable,
                       EntryKeyField,
                       EntryItemCaption,
                       {{EntryNameField, Edit1->text()},
                        {QStringLiteral("namecode"), Edit2->text()},
                        {QStringLiteral("defaultflag"), CheckBox2->isChecked()},
                        {QStringLiteral("useflag"), CheckBox1->isChecked()}},
                       {},
                       {}};
    // A TypeFlag of 0 or more marks a table shared by several kinds. The flag goes into
    // insertOnly, apart from the edited values, and kindCondition is narrowed to entries with the
    // same flag; a negative one leaves both empty.
    if (TypeFlag >= 0) {
        record.insertOnly = {{QStringLiteral("typeflag"), TypeFlag}};
        record.kindCondition = SqlText::equals(QStringLiteral("typeflag"), TypeFlag);
    }
    return NamedRecordSaveJob(record, SaveMode, RecordId, FDM_Edit1);
}

void OpenDictionaryEntryEditor(QWidget* owner, ui::GridView* opener, int openMode, const DictionaryKind& kind,
                               const QString& presetName) {
    TFrm_AA_BaseEdit1 editor(kind, owner);
    // These are set after construction, so the constructor cannot rely on them, and before exec(),
    // which blocks until the dialog closes. The editor lives on the stack and is gone when this
    // function returns.
    editor.OpenMode = openMode;
    editor.OpenerView = opener;
    editor.PresetName = presetName;
    CentreOnDesktop(&editor);
    editor.exec();
}
