/*
 * Shows the departments in a modal list with fixed columns. The base class is given the table and
 * key; Rows names the order and sets no condition, and OpenEditor passes the list's own grid to
 * the editor as its opener.
 */
#include "masterdata/Clt_DepartmentList.h"

#include "masterdata/Clt_DepartmentEdit1.h"
#include "platform/ui/GridView.h"
#include "shell/GridDialog.h"

TFrm_Clt_DepartmentList::TFrm_Clt_DepartmentList(QWidget* parent)
    : TMasterModalList("002", QStringLiteral("aa_department"), QStringLiteral("departmentid"), parent) {
    setObjectName(QStringLiteral("Frm_Clt_DepartmentList"));
    setWindowTitle(QStringLiteral("部门目录"));
    QList<ui::GridColumn> columns = {
        ReadOnlyColumn("name", "名称", 150),        ReadOnlyColumn("namecode", "助记码", 80),
        ReadOnlyColumn("controller", "负责人", 80), ReadOnlyColumn("billmark", "单据代号", 80),
        ReadOnlyColumn("remark", "备注", 160),      ReadOnlyColumn("useflag", "停用标志", 80)};
    // Relies on useflag being the last column. A column appended after it would get the check box
    // instead.
    columns.last().editor = ui::EditorKind::CheckBox;
    SetFixedColumns(columns);
}

TMasterModalList::RowSource TFrm_Clt_DepartmentList::Rows() const {
    return {"aa_department", "name asc", {}};
}

void TFrm_Clt_DepartmentList::OpenEditor(int openMode) {
    OpenDepartmentEditor(this, cxGDBTV_M, openMode);
}

void ShowDepartmentList(QWidget* owner) {
    ShowModalList(owner, new TFrm_Clt_DepartmentList);
}
