#include "shell/lists/PagerState.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One load after another: the button that started it (none: "刷新", the same load again) and what the load
// found; then the page and the mode it read, the page shown, the buttons (首页, 上一页, 下一页, 尾页, 全部)
// and the three status panels.
struct Step {
    std::optional<PageAction> click;
    LoadResult found;
    int readPage;
    QueryMode readMode;
    int shownPage;
    const char* buttons;
    QStringList panels;
};

struct PagerCase {
    const char* name;
    std::vector<Step> steps;
};

class Pager : public ::testing::TestWithParam<PagerCase> {};

QString enabled(const PagerButtons& b) {
    QString s;
    for (bool on : {b.first, b.prior, b.next, b.last, b.all})
        s += on ? u'1' : u'0';
    return s;
}

TEST_P(Pager, SetsPageButtonsAndPanelsAfterEachLoad) {
    PagerState pager;
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& s = GetParam().steps[i];
        if (s.click)
            pager.go(*s.click);
        EXPECT_EQ(pager.page, s.readPage) << "step " << i;
        EXPECT_EQ(pager.mode, s.readMode) << "step " << i;
        pager.afterLoad(s.found);
        EXPECT_EQ(pager.page, s.shownPage) << "step " << i;
        EXPECT_EQ(enabled(pager.buttons), QLatin1String(s.buttons)) << "step " << i;
        EXPECT_EQ(pager.statusTexts(), s.panels) << "step " << i;
    }
}

constexpr auto Paged = QueryMode::Paged;
constexpr auto AllRows = QueryMode::AllRows;
constexpr auto First = PageAction::First;
constexpr auto Prior = PageAction::Prior;
constexpr auto Next = PageAction::Next;
constexpr auto Last = PageAction::Last;
constexpr auto All = PageAction::All;

QStringList panels(int records, int pages, int page) {
    return {QStringLiteral("总记录：%1").arg(records), QStringLiteral("总页数：%1").arg(pages),
            QStringLiteral("当前页：%1").arg(page)};
}

INSTANTIATE_TEST_SUITE_P(
    , Pager,
    ::testing::Values(
        // 31 rows at 30 a page: the last page holds one row
        PagerCase{"twoPagesNextAndBack",
                  {{First, {31, 2, true}, 1, Paged, 1, "00111", panels(31, 2, 1)},
                   {Next, {31, 2, true}, 2, Paged, 2, "11001", panels(31, 2, 2)},
                   {Prior, {31, 2, true}, 1, Paged, 1, "00111", panels(31, 2, 1)}}},
        PagerCase{"noRows", {{First, {0, 0, true}, 1, Paged, 1, "00000", panels(0, 0, 1)}}},
        PagerCase{"exactlyOnePage", {{First, {30, 1, true}, 1, Paged, 1, "00000", panels(30, 1, 1)}}},
        PagerCase{"lastThenPriorThenFirst",
                  {{First, {100, 4, true}, 1, Paged, 1, "00111", panels(100, 4, 1)},
                   {Last, {100, 4, true}, 4, Paged, 4, "11001", panels(100, 4, 4)},
                   {Prior, {100, 4, true}, 3, Paged, 3, "11111", panels(100, 4, 3)},
                   {First, {100, 4, true}, 1, Paged, 1, "00111", panels(100, 4, 1)}}},
        PagerCase{"allDisablesEveryButtonUntilAPagedLoad",
                  {{First, {61, 3, true}, 1, Paged, 1, "00111", panels(61, 3, 1)},
                   {All, {61, 1, true}, 1, AllRows, 1, "00000", panels(61, 1, 1)},
                   {std::nullopt, {62, 1, true}, 1, AllRows, 1, "00000", panels(62, 1, 1)},
                   {First, {62, 3, true}, 1, Paged, 1, "00111", panels(62, 3, 1)}}},
        // rows went away meanwhile: the page comes back within the pages there are, "全部" keeps its state
        PagerCase{"refreshesAfterRowsWentAway",
                  {{First, {90, 3, true}, 1, Paged, 1, "00111", panels(90, 3, 1)},
                   {Next, {90, 3, true}, 2, Paged, 2, "11111", panels(90, 3, 2)},
                   {Next, {60, 2, true}, 3, Paged, 2, "11001", panels(60, 2, 2)},
                   {std::nullopt, {0, 0, true}, 2, Paged, 1, "00001", panels(0, 0, 1)}}},
        PagerCase{"priorBelowTheFirst", {{Prior, {31, 2, true}, 0, Paged, 1, "00110", panels(31, 2, 1)}}},
        // a failed load shows no counts, also when it had counted before failing
        PagerCase{"failedLoad",
                  {{First, {61, 3, true}, 1, Paged, 1, "00111", panels(61, 3, 1)},
                   {Next, {61, 3, false}, 2, Paged, 1, "00001", panels(0, 0, 1)}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
