#include "core/ListPager.h"

#include <algorithm>

void ListPager::restart() {
    mode = QueryMode::Paged;
    page = 1;
    lastAction = First;
}

void ListPager::go(Action action) {
    lastAction = action;
    mode = action == All ? QueryMode::AllRows : QueryMode::Paged;
    switch (action) {
    case First:
    case All:
        page = 1;
        break;
    case Prior:
        --page;
        break;
    case Next:
        ++page;
        break;
    case Last:
        page = totalPages;
        break;
    }
}

ListPager::Buttons ListPager::afterLoad(int foundPages) {
    totalPages = foundPages;
    if (lastAction == All)
        return {};
    page = std::clamp(page, 1, std::max(1, totalPages));
    return {page > 1, page<totalPages, totalPages> 1};
}
