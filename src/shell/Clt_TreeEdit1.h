#pragma once

#include "core/DataAccess.h"
#include "platform/db/MemTable.h"
#include "platform/ui/UnsavedWork.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The node editor "分类资料" of a category tree: a new node beside (EditMode 0) or under (1) the selected
// node, or a change of the selected node (2). The tree window sets the modes and ids, for a change also the
// boxes, then TableName and KeyField, shows the editor modally and reads Saved.
class TFrm_Clt_TreeEdit1 : public QDialog, public ui::UnsavedWork {
    Q_OBJECT
public:
    explicit TFrm_Clt_TreeEdit1(QWidget* owner = nullptr);

    QLabel* Label4;
    QLineEdit* Edit1; // the name
    QLabel* Label1;
    QLineEdit* Edit2; // the code
    QLabel* Label2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    db::MemTable FDM_Edit1;

    int EditMode = 0;
    int NodeId = 0;
    int ParentId = -1;
    int Saved = 0;
    int Cancelled = 0;
    QString TableName;
    QString KeyField;
    QString OldName;
    QString OldCode;

    // Saves the node (a change, or a new node with its level code); messages are shown. True on success.
    bool SaveNode();
    // Whether the editor may close: a change not saved is asked about ("当前数据已更改，是否保存？").
    bool ConfirmClose();
    // A changed name or code that the applying save button could store.
    bool hasUnsavedWork() const override;
    bool confirmDiscard() override { return ConfirmClose(); }

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SaveChange(const QString& name, const QString& code, const QString& nameCode);
    bool SaveNew(const QString& name, const QString& code, const QString& nameCode);
};

// Makes the level code of a new node under parentId (-1 the top level) and inserts the row: the values
// (name, namecode, parentid) with tablecode (the code, or the level code when the code is empty) and
// levelcode. Returns "" or the message: "节点溢出！" when the parent's codes are used up,
// "编号重复，请重新输入！" when a row meets the duplicate condition,
// "您所选择的隶属于(父项)已被其他用户删除， 请重新选择！" when the parent is gone, InsertTableRow's message,
// or "保存失败！". Writes nothing on a message. Table and key field are those of a category table.
QString NextLevelCode(db::MemTable* target, const QString& table, const ColumnValues& values,
                      const SqlCondition& duplicateCondition, const QString& keyField, int parentId,
                      const QString& code);
