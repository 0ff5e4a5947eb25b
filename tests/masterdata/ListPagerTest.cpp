/*
 * Checks how the pager corrects the page number and switches its five buttons after a load,
 * without window or database. Each case is a chain of loads run in order over one set of buttons,
 * so a step can depend on the state the previous one left.
 */
#include "shell/lists/PagerButtons.h"

#include <gtest/gtest.h>

namespace {

// One load after another: the page asked for, the action, the pages found; then the page shown and the
// buttons (first, prior, next, last, all).
struct Step {
    // The page asked for, which may lie outside the pages found, such as 0, or 3 of 2.
    int page;
    PageAction action;
    int pages;
    int shownPage;
    PagerButtons buttons;
};

struct PagerCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<Step> steps;
};

class Pager : public ::testing::TestWithParam<PagerCase> {};

TEST_P(Pager, SetsTheButtonsAfterEachLoad) {
    // Declared outside the loop on purpose: after nextBeyondTheEnd finds 0 pages, the last button
    // is still on from the step before, while in priorBelowTheFirst it was never switched on.
    PagerButtons buttons;
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& s = GetParam().steps[i];
        int page = s.page;
        // The page goes in as requested and comes back corrected: 3 of 2 becomes 2, and 0 becomes
        // 1.
        UpdatePager(s.action, s.pages, page, buttons);
        EXPECT_EQ(page, s.shownPage) << "step " << i;
        EXPECT_EQ(buttons, s.buttons) << "step " << i;
    }
}

constexpr PagerButtons None{};
constexpr PagerButtons OnFirstOfMany{false, false, true, true, true};
constexpr PagerButtons OnLastOfMany{true, true, false, false, true};
constexpr PagerButtons InTheMiddle{true, true, true, true, true};

INSTANTIATE_TEST_SUITE_P(
    , Pager,
    ::testing::Values(
        // 31 rows at 30 a page: two pages
        PagerCase{"twoPagesNextAndBack",
                  {{1, PageAction::First, 2, 1, OnFirstOfMany},
                   {2, PageAction::Next, 2, 2, OnLastOfMany},
                   {1, PageAction::Prior, 2, 1, OnFirstOfMany}}},
        PagerCase{"onePageOrNone", {{1, PageAction::First, 1, 1, None}, {1, PageAction::First, 0, 1, None}}},
        PagerCase{"lastThenPriorThenFirst",
                  {{1, PageAction::First, 4, 1, OnFirstOfMany},
                   {4, PageAction::Last, 4, 4, OnLastOfMany},
                   {3, PageAction::Prior, 4, 3, InTheMiddle},
                   {1, PageAction::First, 4, 1, OnFirstOfMany}}},
        PagerCase{"allDisablesEveryButtonUntilAPagedLoad",
                  {{1, PageAction::First, 3, 1, OnFirstOfMany},
                   {1, PageAction::All, 1, 1, None},
                   {1, PageAction::All, 1, 1, None},
                   {1, PageAction::First, 3, 1, OnFirstOfMany}}},
        // rows went away meanwhile: the page comes back within the pages there are
        PagerCase{"nextBeyondTheEnd",
                  {{1, PageAction::First, 3, 1, OnFirstOfMany},
                   {2, PageAction::Next, 3, 2, InTheMiddle},
                   {3, PageAction::Next, 2, 2, {true, true, false, false, true}},
                   {3, PageAction::Next, 0, 1, {false, false, false, false, true}}}},
        PagerCase{"priorBelowTheFirst", {{0, PageAction::Prior, 2, 1, {false, false, true, true, false}}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
