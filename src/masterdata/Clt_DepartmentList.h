#pragma once

#include "shell/lists/MasterModalList.h"

// The department list "部门目录": every department, stopped ones included, in name order; added and changed
// in the department editor, deleted without a reference test (staff and notes keep the name), exported.
// A modal window.
class TFrm_Clt_DepartmentList : public TMasterModalList {
    Q_OBJECT
public:
    explicit TFrm_Clt_DepartmentList(QWidget* parent = nullptr);

protected:
    RowSource Rows() const override;
    void OpenEditor(int openMode) override;
};

// The main window's "部门目录".
void ShowDepartmentList(QWidget* owner);
