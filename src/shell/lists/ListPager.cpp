/*
 * Turns button clicks into paging state and a reload, and keeps the status bar's counts in step
 * with the rows in the grid. A click changes State and calls the owner's load callback; the load
 * has to end in showLoad, which takes the new counts and refreshes buttons and panels. Between
 * loads the model's row signals correct the counts, measured against m_shownRows.
 */
#include "shell/lists/ListPager.h"

#include "platform/db/MemTable.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StatusPanel.h"
#include "shell/FlatButton.h"
#include "shell/GridRoutines.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

// Members initialise in the order the header declares them, so StatusBar1 must stay declared ahead
// of the three panels added to it.
ListPager::ListPager(QWidget* owner, ui::GridView* view, std::function<void()> load, PagerButtons start)
    : QObject(owner), SpBtFirst(NewFlatButton(owner, "SpBtFirst", "首页")),
      SpBtPrior(NewFlatButton(owner, "SpBtPrior", "上一页")),
      SpBtNext(NewFlatButton(owner, "SpBtNext", "下一页")),
      SpBtLast(NewFlatButton(owner, "SpBtLast", "尾页")), SpBtAll(NewFlatButton(owner, "SpBtAll", "全部")),
      StatusBar1(new QStatusBar(owner)), StatusRecords(ui::AddStatusPanel(StatusBar1)),
      StatusPages(ui::AddStatusPanel(StatusBar1)), StatusPage(ui::AddStatusPanel(StatusBar1)), m_view(view),
      m_load(std::move(load)) {
    StatusBar1->setSizeGripEnabled(false);
    State.buttons = start;
    showButtons();
    const std::pair<QToolButton*, PageAction> actions[] = {{SpBtFirst, PageAction::First},
                                                           {SpBtPrior, PageAction::Prior},
                                                           {SpBtNext, PageAction::Next},
                                                           {SpBtLast, PageAction::Last},
                                                           {SpBtAll, PageAction::All}};
    for (const auto& [button, action] : actions)
        connect(button, &QToolButton::clicked, this, [this, action = action] { go(action); });
    // Rows that come or go after a load (an editor's new record, a deletion) change the counts; a sorted
    // grid shows them as a reset.
    QAbstractItemModel* shown = view->gridModel();
    for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(shown, change, this, &ListPager::followRows);
    connect(shown, &QAbstractItemModel::modelReset, this, &ListPager::followRows);
}

// A view without a table, or with a closed one, counts as 0 rows.
int ListPager::rowCount() const {
    const db::MemTable* rows = m_view->table();
    return rows && rows->isActive() ? rows->rowCount() : 0;
}

void ListPager::followRows() {
    const int rows = rowCount();
    if (rows == m_shownRows)
        return;
    // The difference is signed: with 20 rows counted and 19 left, the state gets -1. A reset that
    // only reorders rows has already returned above.
    State.rowsChanged(rows - m_shownRows);
    m_shownRows = rows;
    showStatus();
}

void ListPager::showStatus() {
    const QStringList texts = State.statusTexts();
    StatusRecords->setText(texts[0]);
    StatusPages->setText(texts[1]);
    StatusPage->setText(texts[2]);
}

QList<QToolButton*> ListPager::buttons() const {
    return {SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll};
}

void ListPager::addButtons(QBoxLayout* layout) const {
    for (QToolButton* button : buttons())
        layout->addWidget(button);
}

void ListPager::go(PageAction action) {
    // The state changes before the load starts, because the load reads its mode and page from it.
    State.go(action);
    m_load();
}

void ListPager::showLoad(const LoadResult& result) {
    ClearGridSortOrder(m_view);
    State.afterLoad(result);
    // Restarts the baseline at the loaded rows, so that the next insertion or deletion is measured
    // from here and not from the previous page.
    m_shownRows = rowCount();
    showButtons();
    showStatus();
}

void ListPager::showButtons() {
    const PagerButtons& b = State.buttons;
    SpBtFirst->setEnabled(b.first);
    SpBtPrior->setEnabled(b.prior);
    SpBtNext->setEnabled(b.next);
    SpBtLast->setEnabled(b.last);
    SpBtAll->setEnabled(b.all);
}
