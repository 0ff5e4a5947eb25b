#pragma once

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
