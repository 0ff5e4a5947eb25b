#pragma once

#include "platform/db/MemTable.h"
#include "shell/CategoryTree.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFrm_WaitLoading1;

// The category tree window of customer categories (aa_companytype) or goods categories (aa_goodstype):
// maintenance (PickMode 0: add beside, add under, change, delete, delete all) or the pick of one category
// (PickMode 1, with the root "全部"). The caller sets PickMode, TableName, KeyField and the caption, shows
// it modally and, in pick mode, reads Picked and the picked node's NODEDATA.
class TFrm_Clt_TreeList : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_TreeList(QWidget* owner = nullptr);

    QWidget* Panel1;
    QToolButton* SpBtAdd1;
    QToolButton* SpBtAdd2;
    QToolButton* SpBtEdit;
    QToolButton* SpBtDelete;
    QWidget* Panel2;
    QToolButton* SpeedButton1;
    QToolButton* SpBtClose;
    QTreeWidget* TreeView1;
    QMenu* AutoResfreshPop1;
    QAction* N6;
    QAction* N4;
    QAction* N5;
    QAction* N8;
    QAction* N9;
    db::MemTable FDM_Master1;

    int PickMode = 0;
    int Picked = 0;
    QString TableName;
    QString KeyField;

    // The node the commands act on: the current node when selected, else the first selected; null for none.
    QTreeWidgetItem* SelectedNode() const;

    void StartTreeLoad();
    void SpBtAdd1Click();
    void SpBtAdd2Click();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void N4Click();
    void N8Click();
    void N9Click();
    void SpBtCloseClick();
    void TreeView1DblClick();

    void SetWaitVisible(bool show, const QString& text);
    void ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The right of an operation ("03" new, "04" change, "05" delete) for the table; refuses when missing.
    bool CheckRight(const char* operation) const;
    void OpenEditor(int editMode, int parentId, const QTreeWidgetItem* node);
    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};

// The category picked in a tree window of pick mode.
struct PickedCategory {
    bool picked = false;
    NODEDATA node; // id -1: the root "全部"
};

// Opens the tree window of the table in pick mode (the list's batch category update): the maintenance
// commands hidden, "开始更新" shown; returns what was picked.
PickedCategory PickCategory(QWidget* owner, const QString& tableName, const QString& keyField,
                            const QString& caption);
// Opens the tree window of the table to maintain its categories (the ribbon's "客户分类", "产品分类").
void ShowCategoryTree(QWidget* owner, const QString& tableName, const QString& keyField,
                      const QString& caption);
