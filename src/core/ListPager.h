#pragma once

#include "core/LoadQuery.h"

// The paging state of a paged list and the one rule that sets its buttons after a load.
class ListPager {
public:
    enum Action { First = 0, Prior = 1, Next = 2, Last = 3, All = 4 };

    struct Buttons {
        bool first = false; // "首页" and "上一页"
        bool next = false;  // "下一页" and "尾页"
        bool all = false;   // "全部"
    };

    QueryMode mode = QueryMode::Paged;
    int page = 1;
    int totalPages = 0;
    int lastAction = First;

    // A new condition: page 1 of the paged list.
    void restart();
    // A paging button: "首页", "上一页", "下一页", "尾页" or "全部".
    void go(Action action);
    // After a load that found totalPages pages: brings the page into range and says which buttons work.
    Buttons afterLoad(int foundPages);
};
