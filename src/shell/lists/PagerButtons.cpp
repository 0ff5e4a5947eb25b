/*
 * Works out which pager buttons are usable after a load and corrects the page number where needed.
 * A rule for page 1 sets a starting state, and the action then overrides part of it.
 */
#include "shell/lists/PagerButtons.h"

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
            // Page 7 of 5 becomes 5; with no pages at all, min gives 0 and max lifts it to 1.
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
