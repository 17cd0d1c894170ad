/*
 * Checks how a list of saved views adds, replaces, refuses, removes, cleans and finds its entries.
 * The helpers build views whose state is little more than a statistic and a chart style, and lists
 * with numbered names, so an expected result can be read off from a view's number. Names match
 * without regard to case or surrounding spaces, and the list is held to twenty views. The refusal
 * cases ask refusal() first and then save() on the same input, so the two must agree.
 */
#include "views/SavedViews.h"

#include <gtest/gtest.h>

#include <string>

namespace corvel {
namespace {

using Result = SavedViews::SaveResult;
using Refusal = SavedViews::Refusal;

// The name stays empty because save() takes it as a separate argument and matching() is asked
// about the state alone.
SavedView state(const std::string& statistic, std::optional<ChartStyle> chart = std::nullopt)
{
    return SavedView::make("", statistic, chart, std::nullopt, std::nullopt, std::nullopt);
}

// Fills the list directly instead of through save(), so it can be made longer than twenty, as the
// normalising test needs.
SavedViews listOf(std::size_t count)
{
    SavedViews list;
    for (std::size_t i = 0; i < count; ++i) {
        list.views.push_back(SavedView::make(
            "View " + std::to_string(i), "brands", ChartStyle::bar, std::nullopt, std::nullopt, std::nullopt));
    }
    return list;
}

std::vector<std::string> names(const SavedViews& list)
{
    std::vector<std::string> all;
    for (const SavedView& view : list.views) {
        all.push_back(view.name);
    }
    return all;
}

TEST(SavedViews, AddsThenReplacesInPlaceUnderTheNewSpelling)
{
    SavedViews list = listOf(3);
    EXPECT_EQ(list.save(state("lenses"), "  Street  "), Result::added);
    // "VIEW 1" finds "View 1" despite the case, so the entry at index 1 takes the new state and
    // spelling while the order stays.
    EXPECT_EQ(list.save(state("years", ChartStyle::overTime), "VIEW 1"), Result::replaced);
    EXPECT_EQ(names(list), (std::vector<std::string>{"View 0", "VIEW 1", "View 2", "Street"}));
    EXPECT_EQ(list.views[1].statistic, "years");
    EXPECT_EQ(list.views[1].chartKind, ChartStyle::overTime);
    EXPECT_EQ(list.index(" street"), 3u);
    EXPECT_FALSE(list.contains("streets"));
}

struct RefusalCase {
    const char* title;
    std::size_t saved;
    SavedView state;
    std::string name;
    std::optional<Refusal> refusal;
};

class SaveRefusal : public testing::TestWithParam<RefusalCase> { };

TEST_P(SaveRefusal, RefusesOnlyWhatCannotBeKept)
{
    SavedViews list = listOf(GetParam().saved);
    // A copy from before the save, to show that a refusal leaves the list as it was.
    const SavedViews before = list;
    EXPECT_EQ(list.refusal(GetParam().state, GetParam().name), GetParam().refusal);
    const Result result = list.save(GetParam().state, GetParam().name);
    if (GetParam().refusal) {
        EXPECT_EQ(result, Result::refused);
        EXPECT_EQ(list, before);
    } else {
        EXPECT_NE(result, Result::refused);
    }
}

SavedView ranged(std::optional<Month> first, std::optional<Month> last)
{
    return SavedView::make("", "brands", std::nullopt, std::nullopt, DateRange{first, last}, std::nullopt);
}

// The limit concerns new names: with 20 views saved, "Another" is refused but "view 19" replaces
// View 19. Ranges may reach from year 0 to year 9999, and one end outside is enough for a refusal,
// whether the other end is valid or open.
INSTANTIATE_TEST_SUITE_P(Cases, SaveRefusal,
    testing::Values(RefusalCase{"blank_name", 0, state("brands"), " \t ", Refusal::emptyName},
        RefusalCase{"new_name_in_full_list", 20, state("brands"), "Another", Refusal::full},
        RefusalCase{"existing_name_in_full_list", 20, state("lenses"), "view 19", std::nullopt},
        RefusalCase{
            "month_before_year_zero", 0, ranged(Month{-1}, Month::of(2020, 1)), "Old", Refusal::unstorableRange},
        RefusalCase{"year_ten_thousand", 0, ranged(std::nullopt, Month::of(10000, 1)), "Far", Refusal::unstorableRange},
        RefusalCase{"years_zero_and_9999", 0, ranged(Month::of(0, 1), Month::of(9999, 12)), "Edges", std::nullopt}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(SavedViews, RemovesTheMatchingNameOnly)
{
    SavedViews list = listOf(3);
    list.remove(" VIEW 1 ");
    list.remove("nothing");
    EXPECT_EQ(names(list), (std::vector<std::string>{"View 0", "View 2"}));
}

TEST(SavedViews, NormalisingKeepsTwentyFirstOfMatchingNamesAndNoEmptyName)
{
    std::vector<SavedView> stored = listOf(25).views;
    // The insertions give View 0, a second spelling of it, a blank name, Padded, then View 1 to
    // View 24. Dropping the second and third leaves View 0 and Padded ahead of View 1 to View 18,
    // which makes twenty.
    stored.insert(stored.begin() + 1, SavedView::make("  view 0 ", "lenses", {}, {}, {}, {}));
    stored.insert(stored.begin() + 2, SavedView::make("   ", "lenses", {}, {}, {}, {}));
    stored.insert(stored.begin() + 3, SavedView::make("  Padded  ", "lenses", {}, {}, {}, {}));
    const SavedViews list = SavedViews::normalized(stored);
    ASSERT_EQ(list.views.size(), 20u);
    EXPECT_EQ(list.views[0].statistic, "brands") << "of two matching names the first is kept";
    EXPECT_EQ(list.views[1].name, "Padded");
    EXPECT_EQ(list.views.back().name, "View 18");
}

TEST(SavedViews, MatchingGivesTheEarlierOfTwoViewsOfTheSameState)
{
    SavedViews list;
    // The pie view shares the statistic and comes first, so finding "Bars" shows that the chart
    // style is compared too.
    list.views = {SavedView::make("Pie", "brands", ChartStyle::pie, {}, {}, {}),
        SavedView::make("Bars", "brands", ChartStyle::bar, {}, {}, {}),
        SavedView::make("Bars again", "brands", ChartStyle::bar, {}, {}, {})};
    ASSERT_NE(list.matching(state("brands", ChartStyle::bar)), nullptr);
    EXPECT_EQ(list.matching(state("brands", ChartStyle::bar))->name, "Bars");
    EXPECT_EQ(list.matching(state("cameras", ChartStyle::bar)), nullptr);
}

} // namespace
} // namespace corvel
