/*
 * Keeps the paging state of a list in step with its loads. go() turns a pager button into the mode
 * and page of the next load, possibly a page outside the range; afterLoad() then takes over the
 * counts found and has UpdatePager correct the page and set the buttons. rowsChanged() adjusts the
 * counts between loads and leaves page and buttons alone.
 */
#include "shell/lists/PagerState.h"

#include "core/AppGlobals.h"

#include <algorithm>

void UpdatePager(PageAction action, int pageCount, int& currentPage, PagerButtons& buttons) {
    if (currentPage == 1) {
        buttons.next = buttons.last = buttons.all = pageCount > 1;
        buttons.first = buttons.prior = false;
    }
    switch (action) {
    case PageAction::First:
        buttons.first = buttons.prior = false;
        buttons.next = buttons.last = pageCount > currentPage;
        break;
    case PageAction::Prior:
        if (currentPage <= 1) {
            buttons.first = buttons.prior = false;
            currentPage = 1;
        }
        buttons.next = buttons.last = pageCount > currentPage;
        break;
    case PageAction::Next:
        if (currentPage >= pageCount) {
            buttons.next = buttons.last = false;
            // Page 6 of 5 comes back to 5; with pageCount 0, as after a failed load, min gives 0
            // and max lifts it to 1.
            currentPage = std::max(1, std::min(currentPage, pageCount));
        }
        buttons.first = buttons.prior = currentPage > 1;
        break;
    case PageAction::Last:
        currentPage = std::max(1, currentPage);
        buttons.next = buttons.last = false;
        buttons.first = buttons.prior = currentPage > 1;
        break;
    case PageAction::All:
        buttons = {};
        break;
    }
}

void PagerState::go(PageAction next) {
    action = next;
    mode = next == PageAction::All ? QueryMode::AllRows : QueryMode::Paged;
    switch (next) {
    case PageAction::First:
    case PageAction::All:
        page = 1;
        break;
    case PageAction::Prior:
        --page;
        break;
    case PageAction::Next:
        ++page;
        break;
    case PageAction::Last:
        page = pageCount;
        break;
    }
}

void PagerState::afterLoad(const LoadResult& result) {
    pageCount = result.ok ? result.pages : 0;
    recordCount = result.ok ? result.records : 0;
    UpdatePager(action, pageCount, page, buttons);
}

void PagerState::rowsChanged(int delta) {
    recordCount = std::max(0, recordCount + delta);
    // Rounds up to whole pages: with a page size of 20, 41 records give 60 / 20 = 3. The size
    // check keeps the division from a zero divisor.
    if (mode == QueryMode::Paged && ListPageSize > 0)
        pageCount = (recordCount + ListPageSize - 1) / ListPageSize;
    else
        pageCount = recordCount > 0 ? 1 : 0;
}

QStringList PagerState::statusTexts() const {
    return {QStringLiteral("总记录：%1").arg(recordCount), QStringLiteral("总页数：%1").arg(pageCount),
            QStringLiteral("当前页：%1").arg(page)};
}
