#pragma once

#include "core/LoadQuery.h"

#include <QStringList>

// What started a load of a paged list; it decides the pager buttons after the load.
enum class PageAction {
    First = 0, // the first page, also of a new filter
    Prior = 1,
    Next = 2,
    Last = 3,
    All = 4, // every row
};

// The five pager buttons of a paged list.
struct PagerButtons {
    bool first = false;
    bool prior = false;
    bool next = false;
    bool last = false;
    bool all = false;
    bool operator==(const PagerButtons&) const = default;
};

// The buttons after a load of pageCount pages that the action started, from the buttons before it; the
// page shown is kept within the pages there are (never below 1). Buttons the action does not decide keep
// their state.
void UpdatePager(PageAction action, int pageCount, int& currentPage, PagerButtons& buttons);

// The paging state of a list: what the next load reads (mode, page) and what the last one found. The
// paging buttons set it, a new filter starts again with First, and after every load the rule above sets
// the buttons.
struct PagerState {
    QueryMode mode = QueryMode::Paged;
    int page = 1;
    PageAction action = PageAction::First;
    int pageCount = 0;
    int recordCount = 0;
    PagerButtons buttons;

    // "首页" page 1, "上一页" page - 1, "下一页" page + 1, "尾页" the last page, each of one page; "全部"
    // every row.
    void go(PageAction next);
    // The counts of a load (none after a failed one), then the buttons by the rule.
    void afterLoad(const LoadResult& result);
    // Rows added to or removed from the shown page since the load (an editor's new record, a deletion):
    // the counts follow them.
    void rowsChanged(int delta);
    // The three status panels: "总记录：", "总页数：", "当前页：" with their numbers.
    QStringList statusTexts() const;
};
