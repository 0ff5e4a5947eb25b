/*
 * Builds the department dialog and moves its values between the boxes and one aa_department row.
 * The TextBoxes table ties each column to its box, and both ShowDepartment and BuildSave loop over
 * it, so showing and saving cannot use different columns. RecordLoader reads the row by key, and
 * BuildSave hands the box values with the loaded row to NamedRecordSaveJob.
 */
#include "masterdata/Clt_DepartmentEdit1.h"

#include "core/LoadQuery.h"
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

const QString Table = QStringLiteral("aa_department");
const QString Key = QStringLiteral("departmentid");

// The text boxes with their columns, in the order of the statements.
struct TextBox {
    const char* column;
    // A pointer to a member, not to a widget: it is resolved with this->* on each dialog, so one
    // constant table serves all instances.
    QLineEdit* TFrm_Clt_DepartmentEdit1::*box;
};
// A text column added here is shown and saved without further code, but its box still has to be
// created, laid out and put into FocusOrder.
constexpr TextBox TextBoxes[] = {{"name", &TFrm_Clt_DepartmentEdit1::Edit1},
                                 {"namecode", &TFrm_Clt_DepartmentEdit1::Edit5},
                                 {"controller", &TFrm_Clt_DepartmentEdit1::Edit2},
                                 {"billmark", &TFrm_Clt_DepartmentEdit1::Edit4},
                                 {"remark", &TFrm_Clt_DepartmentEdit1::Edit3}};

} // namespace

TFrm_Clt_DepartmentEdit1::TFrm_Clt_DepartmentEdit1(QWidget* owner) : TMasterEditFrame("002", Key, owner) {
    setObjectName(QStringLiteral("Frm_Clt_DepartmentEdit1"));
    setWindowTitle(QStringLiteral("部门资料"));
    auto* fields = new QWidget(this);
    Label1 = NewBoxLabel(fields, "Label1", "名称：");
    Edit1 = NewTextBox(fields, "Edit1", 200);
    Label5 = NewBoxLabel(fields, "Label5", "助记码：");
    Edit5 = NewTextBox(fields, "Edit5", 200);
    Label2 = NewBoxLabel(fields, "Label2", "负责人：");
    Edit2 = NewTextBox(fields, "Edit2", 50);
    Label4 = NewBoxLabel(fields, "Label4", "单据代号：");
    Edit4 = NewTextBox(fields, "Edit4", 10);
    Label3 = NewBoxLabel(fields, "Label3", "备注：");
    Edit3 = NewTextBox(fields, "Edit3", 255);
    CheckBox1 = new QCheckBox(QStringLiteral("停用标志"), fields);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto* grid = new QGridLayout(fields);
    const QList<std::pair<QLabel*, QLineEdit*>> rows = {
        {Label1, Edit1}, {Label5, Edit5}, {Label2, Edit2}, {Label4, Edit4}, {Label3, Edit3}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(rows[r].first, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->addWidget(CheckBox1, int(rows.size()), 1);
    // The five pairs take rows 0 to 4 and the check box row 5; the empty row 6 gets the spare
    // height and keeps the others together at the top.
    grid->setRowStretch(int(rows.size()) + 1, 1);
    grid->setColumnStretch(1, 1);
    auto* root = new QHBoxLayout(this);
    root->addWidget(fields, 1);
    root->addWidget(Panel_Right);
    FillMnemonicFromName(Edit1, Edit5);
    ui::makeFixedDialog(this, {520, 235});
}

QList<QWidget*> TFrm_Clt_DepartmentEdit1::FocusOrder() const {
    return {Edit1, Edit5, Edit2, Edit4, Edit3};
}

TMasterEditFrame::RecordReader TFrm_Clt_DepartmentEdit1::RecordLoader() const {
    return [](db::MemTable& target, qint64 id) {
        LoadQuery(target, QueryMode::AllRows, "aa_department", "*", "departmentid asc", 1,
                  SqlText::equals(Key, id));
    };
}

void TFrm_Clt_DepartmentEdit1::ShowDepartment(int mode) {
    // Only mode 1 with a current row counts as stored; in any other case the boxes are emptied.
    const bool stored = mode == 1 && FDM_Edit1.isActive() && FDM_Edit1.currentRow() >= 0;
    for (const TextBox& t : TextBoxes)
        (this->*t.box)->setText(stored ? FDM_Edit1.text(QLatin1String(t.column)) : QString());
    CheckBox1->setChecked(stored && FDM_Edit1.boolean(QStringLiteral("useflag")));
    // Comes after the loop, which has just blanked Edit1. The preset is then dropped in every
    // mode, so it is used once at most.
    if (mode == 0)
        Edit1->setText(PresetName);
    PresetName.clear();
}

TMasterEditFrame::SaveJob TFrm_Clt_DepartmentEdit1::BuildSave() {
    ColumnValues boxes;
    for (const TextBox& t : TextBoxes)
        boxes.append({QLatin1String(t.column), (this->*t.box)->text()});
    // Passed as a bool, not as text, because ChangedColumns picks the truth-value comparison by
    // the type of the value.
    boxes.append({QStringLiteral("useflag"), CheckBox1->isChecked()});
    return NamedRecordSaveJob({Table, Key, QStringLiteral("名称"), boxes, {}, {}}, SaveMode, RecordId,
                              FDM_Edit1);
}

void OpenDepartmentEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName) {
    TFrm_Clt_DepartmentEdit1 editor(owner);
    editor.OpenMode = openMode;
    editor.OpenerView = opener;
    editor.PresetName = presetName;
    editor.exec();
}
