#include "tiles/TilePhotoChoice.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

namespace corvel {
namespace {

using TilePhotoChoice::choose;
using TilePhotoChoice::RandomWords;

TilePhotoCandidate dated(std::string id, std::string date, bool marked = false)
{
    return {std::move(id), std::move(date), marked, std::nullopt};
}

TilePhotoCandidate undated(std::string id)
{
    return {std::move(id), std::nullopt, false, std::nullopt};
}

std::vector<std::vector<std::string>> idsOf(const std::vector<TilePhotoSlot>& slots)
{
    std::vector<std::vector<std::string>> ids;
    for (const TilePhotoSlot& slot : slots) {
        ids.emplace_back();
        for (const TilePhotoCandidate& candidate : slot) {
            ids.back().push_back(candidate.sourceItemId);
        }
    }
    return ids;
}

RandomWords seeded(std::uint64_t seed = 7)
{
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return (*engine)(); };
}

// Counts the words drawn, and answers with the largest word: every bounded draw then gives its
// largest value, so each shuffle is a fixed permutation.
struct CountingWords {
    std::shared_ptr<int> drawn = std::make_shared<int>(0);
    RandomWords words() const
    {
        return [count = drawn] {
            ++*count;
            return ~std::uint64_t{0};
        };
    }
};

TEST(TilePhotoChoice, TooFewCandidatesGiveNothingAndDrawNothing)
{
    const RandomWords never = []() -> std::uint64_t {
        ADD_FAILURE() << "no word may be drawn";
        return 1;
    };
    EXPECT_TRUE(choose({}, 5, never).empty());
    EXPECT_TRUE(choose({dated("a", "2020-01-01")}, 5, never).empty());
}

TEST(TilePhotoChoice, DatedCandidatesFillSlotsFromEarliestToLatest)
{
    struct Case {
        int count;
        std::vector<std::size_t> sizes;
    };
    for (const Case& c : std::vector<Case>{{2, {1, 1}}, {3, {1, 1, 1}}, {7, {2, 2, 3}}, {8, {2, 3, 3}}}) {
        std::vector<TilePhotoCandidate> candidates;
        // Given newest first, so the order comes from the dates and not from the input.
        for (int i = c.count - 1; i >= 0; --i) {
            candidates.push_back(dated("p" + std::to_string(i), "2020-01-" + std::to_string(10 + i)));
        }
        const auto slots = choose(candidates, 5, seeded());
        ASSERT_EQ(slots.size(), c.sizes.size()) << c.count;
        int next = 0;
        for (std::size_t s = 0; s < slots.size(); ++s) {
            EXPECT_EQ(slots[s].size(), c.sizes[s]) << c.count;
            std::set<std::string> expected;
            for (std::size_t j = 0; j < c.sizes[s]; ++j) {
                expected.insert("p" + std::to_string(next++));
            }
            std::set<std::string> got;
            for (const auto& candidate : slots[s]) {
                got.insert(candidate.sourceItemId);
            }
            EXPECT_EQ(got, expected) << c.count << " slot " << s;
        }
    }
}

TEST(TilePhotoChoice, UndatedCandidatesTakePartOnlyWhenFewerThanTwoAreDated)
{
    std::vector<TilePhotoCandidate> many{dated("x", "2021-05-01"), dated("y", "2019-05-01"), dated("z", "2020")};
    for (int i = 0; i < 100; ++i) {
        many.push_back(undated("u" + std::to_string(i)));
    }
    EXPECT_EQ(idsOf(choose(many, 5, seeded())), (std::vector<std::vector<std::string>>{{"y"}, {"z"}, {"x"}}));

    // One dated candidate is not enough: both take part, shuffled once from id order.
    CountingWords words;
    const auto slots = choose({dated("b", "2020-01-01"), undated("a")}, 5, words.words());
    // With the largest draw the one swap exchanges a and b.
    EXPECT_EQ(idsOf(slots), (std::vector<std::vector<std::string>>{{"b"}, {"a"}}));
    EXPECT_EQ(*words.drawn, 1);
}

TEST(TilePhotoChoice, DatesCountFromYearsOf1975On)
{
    struct Case {
        const char* date;
        bool isDated;
    };
    for (const Case& c : {Case{"1974-12-31", false}, Case{"0000-00-00", false}, Case{"197", false}, Case{"1975", true},
             Case{"1975-13-40", true}, Case{"2019:05:04 10:00:00", true}}) {
        // Two candidates dated 2000 around the probe: when the probe counts as dated it sorts
        // between or before them, else it is left out.
        const auto slots
            = choose({dated("a", "2000-01-01"), dated("b", "2000-01-02"), dated("probe", c.date)}, 5, seeded());
        EXPECT_EQ(slots.size(), c.isDated ? 3u : 2u) << c.date;
    }
}

TEST(TilePhotoChoice, EqualDatesAreOrderedById)
{
    const auto slots = choose({dated("b", "2020-01-01"), dated("a", "2020-01-01")}, 5, seeded());
    EXPECT_EQ(idsOf(slots), (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
}

TEST(TilePhotoChoice, MarkedPhotosComeFirstAndSlotsAreCut)
{
    std::vector<TilePhotoCandidate> share;
    for (int i = 0; i < 12; ++i) {
        share.push_back(dated("p" + std::to_string(10 + i), "2020-01-01", i % 4 == 1));
    }
    // Twelve earlier and twelve later photos make the share exactly the middle slot.
    std::vector<TilePhotoCandidate> candidates = share;
    for (int i = 0; i < 12; ++i) {
        candidates.push_back(dated("e" + std::to_string(10 + i), "2010-01-01"));
        candidates.push_back(dated("l" + std::to_string(10 + i), "2030-01-01"));
    }
    const auto slots = choose(candidates, 5, seeded(3));
    ASSERT_EQ(slots.size(), 3u);
    const TilePhotoSlot& middle = slots[1];
    ASSERT_EQ(middle.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(middle[i].isMarked) << i;
    }
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_FALSE(middle[i].isMarked) << i;
        EXPECT_EQ(middle[i].sourceItemId[0], 'p');
    }
    for (const auto& slot : choose(candidates, 1, seeded())) {
        EXPECT_EQ(slot.size(), 1u);
    }
    for (const auto& slot : choose(candidates, 0, seeded())) {
        EXPECT_TRUE(slot.empty());
    }
}

TEST(TilePhotoChoice, DrawsFollowTheShufflesInOrder)
{
    // Slots of 2, 2 and 3 unmarked photos: one swap each for the first two, two for the last, and
    // the largest word always picks the last place left.
    std::vector<TilePhotoCandidate> candidates;
    for (int i = 0; i < 7; ++i) {
        candidates.push_back(dated("p" + std::to_string(i), "2020-01-0" + std::to_string(i + 1)));
    }
    CountingWords words;
    EXPECT_EQ(idsOf(choose(candidates, 5, words.words())),
        (std::vector<std::vector<std::string>>{{"p1", "p0"}, {"p3", "p2"}, {"p6", "p4", "p5"}}));
    EXPECT_EQ(*words.drawn, 4);
}

TEST(TilePhotoChoice, BoundedDrawRejectsTheBiasedWords)
{
    // 2^64 mod 3 is 1: a word whose product with 3 has low bits below 1 is drawn again.
    std::deque<std::uint64_t> script{0, ~std::uint64_t{0}};
    const RandomWords words = [&] {
        const std::uint64_t word = script.front();
        script.pop_front();
        return word;
    };
    EXPECT_EQ(TilePhotoChoice::boundedDraw(words, 3), 2u);
    EXPECT_TRUE(script.empty());
    // A power of two rejects nothing: the top bits are the draw.
    script = {std::uint64_t{1} << 63};
    EXPECT_EQ(TilePhotoChoice::boundedDraw(words, 4), 2u);
}

} // namespace
} // namespace corvel
