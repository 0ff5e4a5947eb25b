#pragma once

#include "core/DataAccess.h"
#include "shell/GridDialog.h"
#include "shell/lists/ListPager.h"

#include <QStringList>
#include <memory>

class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// One row of the backup log chosen for deletion: its position in the view (from 1), key and archive.
struct BakLogChoice {
    int position = 0;
    qint64 baklogid = 0;
    QString bakfile;
};

// What the delete worker did: the keys it deleted and the failures it gathered.
struct BakLogDeletion {
    QList<qint64> deleted;
    QString failures;
};

// The backup log "备份日志": xt_baklog page by page, newest first, filtered by a date tree that opens on
// "今日"; deleting ticked rows also deletes their archives; the rows can be exported.
class TFrm_Clt_BakLog : public GridDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_BakLog(QWidget* owner = nullptr);

    QTabWidget* cxPageControl1;
    QTreeWidget* TreeView1;
    QToolButton* SpBtDel;
    QToolButton* SpBtClose;
    ListPager* Pager;
    QMenu* PopupMenu1;

    void TreeView1Click();
    void SpBtDelClick();
    void SpBtCloseClick();
    void N6Click(); // "刷新"
    void N1Click(); // "导出数据"

    // UI steps of the workers.
    void ApplyLoadedLog(const std::shared_ptr<db::MemTable>& loaded, const LoadResult& result);
    void RemoveDeletedRows(const BakLogDeletion& deletion);

protected:
    void StartLoad() override;
    void done(int result) override;

private:
    QList<BakLogChoice> SelectedChoices() const;
};

// Deletes the chosen rows of xt_baklog from the last to the first, each with its archive when that is a
// regular .zip file that no remaining row names. Refusals are gathered as "序号" + position + "：" +
// reason; an error stops the walk with "操作失败：" + message + "！".
BakLogDeletion DeleteSelectedBakLogs(const QList<BakLogChoice>& choices);

// The load of one page: the rows of xt_baklog under the date node ("全部" for every row), newest first.
LoadResult LoadBakLog(db::MemTable& target, QueryMode mode, int page, const QString& node);
