/*
 * Checks how the share of photos that are only in iCloud is estimated and when an offer is made
 * from it. A sample is drawn evenly from the identifiers, probed in slices of 20 until the time
 * budget is spent or the work is cancelled, and the answers are counted as local, not local and
 * failed. The offer then depends on those counts and on four flags. Time comes from a clock the
 * tests move by hand, so no test waits.
 */
#include "readers/photos/ICloudSheet.h"

#include <gtest/gtest.h>

#include "readers/photos/ScriptedPhotoLibrary.h"

namespace corvel {
namespace {

using Result = PhotoLibrary::HeaderResult;

// A clock that moves only when told to.
struct ManualClock {
    using duration = std::chrono::milliseconds;
    using time_point = std::chrono::time_point<ManualClock, duration>;

    time_point now() const { return current; }
    void advance(duration step) { current += step; }

    // Starts at zero and stands still unless advanced, so a budget above zero is never spent by
    // itself.
    time_point current{};
};

std::vector<std::string> identifiers(int count)
{
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back("id" + std::to_string(i));
    }
    return ids;
}

TEST(ICloudSheet, SampleSpreadsEvenlyAndKeepsTheFirst)
{
    const std::vector<std::string> all = identifiers(450);
    // The step is 450 / 200 = 2.25 and positions are cut: 3 * 2.25 = 6.75 gives id6, 4 * 2.25 = 9
    // gives id9. The last is 199 * 2.25 = 447.75, so id447.
    const std::vector<std::string> sample = ICloudSheet::sample(all, 200);
    ASSERT_EQ(sample.size(), 200u);
    const std::vector<std::string> first(sample.begin(), sample.begin() + 9);
    EXPECT_EQ(first, (std::vector<std::string>{"id0", "id2", "id4", "id6", "id9", "id11", "id13", "id15", "id18"}));
    EXPECT_EQ(sample.back(), "id447");

    const std::vector<std::string> almost = ICloudSheet::sample(identifiers(201), 200);
    EXPECT_EQ(almost, identifiers(200)) << "201 identifiers never reach the last one";

    // A limit of zero or less means no sampling, and a limit of at least the count returns the
    // list as it is.
    for (std::int64_t limit : {0, -1, 3, 10}) {
        EXPECT_EQ(ICloudSheet::sample(identifiers(3), limit), identifiers(3)) << limit;
    }
}

class EstimateTest : public ::testing::Test {
protected:
    ICloudEstimate estimate(
        const std::vector<std::string>& ids, ManualClock::duration budget,
        const IsCancelled& isCancelled = [] { return false; })
    {
        return ICloudSheet::estimate(ids, library.headersFunction(), budget, clock, isCancelled);
    }

    test::ScriptedPhotoLibrary library;
    ManualClock clock;
};

TEST_F(EstimateTest, ProbesEveryIdentifierInSlicesWhenTimeAllows)
{
    const std::vector<std::string> ids = identifiers(150);
    // Of the 50 identifiers with remainder 2, the even half fails and the odd half gets no answer;
    // both count as failed. 150 identifiers make seven slices of 20 and one of 10.
    for (int i = 0; i < 150; ++i) {
        const std::string& id = ids[static_cast<std::size_t>(i)];
        if (i % 3 == 0) {
            library.script.insert_or_assign(id, Result::header(MediaItem(id, MediaKind::photo)));
        } else if (i % 3 == 1) {
            library.script.insert_or_assign(id, Result::notLocal());
        } else if (i % 2 == 0) {
            library.script.insert_or_assign(id, Result::failed());
        }
    }

    const ICloudEstimate result = estimate(ids, std::chrono::seconds(3));

    EXPECT_EQ(result, (ICloudEstimate{50, 50, 50}));
    ASSERT_EQ(library.headerCalls.size(), 8u);
    EXPECT_EQ(library.headerCalls.front().size(), 20u);
    EXPECT_EQ(library.headerCalls.back().size(), 10u);
}

TEST_F(EstimateTest, StopsWhenTheBudgetIsSpentOrTheWorkCancelled)
{
    EXPECT_EQ(estimate({}, std::chrono::seconds(3)), ICloudEstimate{});
    EXPECT_EQ(estimate(identifiers(50), ManualClock::duration::zero()), ICloudEstimate{});
    EXPECT_EQ(estimate(identifiers(50), std::chrono::seconds(3), [] { return true; }), ICloudEstimate{});
    EXPECT_TRUE(library.headerCalls.empty());

    // Moves the shared clock from inside the request, so estimate has to read this same object.
    // The budget is checked before each slice: at 0 and 2 seconds it goes on, at 4 it stops. A
    // slice under way is not cut short, and two slices give 40 failures.
    const HeadersFunction slow = [&](const std::vector<std::string>& ids) {
        clock.advance(std::chrono::seconds(2));
        return library.headers(ids);
    };
    const ICloudEstimate result
        = ICloudSheet::estimate(identifiers(100), slow, std::chrono::seconds(3), clock, [] { return false; });
    EXPECT_EQ(library.headerCalls.size(), 2u);
    EXPECT_EQ(result, (ICloudEstimate{0, 0, 40}));
}

TEST(ICloudSheet, OffersOnlyForEnoughPhotosMostlyInICloud)
{
    struct Case {
        ICloudEstimate estimate;
        bool offered;
    };
    // 4 of 20 is a share of 0.2 and enough, 3 of 20 is 0.15 and not. Failures do not help to reach
    // the 20 answers needed, so 19 with 500 failures is refused.
    const Case cases[] = {
        {{16, 4, 0}, true},
        {{17, 3, 0}, false},
        {{0, 19, 500}, false},
        {{0, 20, 0}, true},
        {{40, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ICloudSheet::shouldOffer(c.estimate, false, true, false, false), c.offered)
            << c.estimate.local << " local, " << c.estimate.notLocal << " in iCloud";
    }
    // The counts would justify an offer here, so each refusal is due to the one flag that differs
    // from the cases above.
    const ICloudEstimate strong{0, 100, 0};
    EXPECT_FALSE(ICloudSheet::shouldOffer(strong, true, true, false, false));
    EXPECT_FALSE(ICloudSheet::shouldOffer(strong, false, false, false, false));
    EXPECT_FALSE(ICloudSheet::shouldOffer(strong, false, true, true, false));
    EXPECT_FALSE(ICloudSheet::shouldOffer(strong, false, true, false, true));
}

TEST(ICloudSheet, EstimateShareLeavesFailuresOut)
{
    EXPECT_EQ((ICloudEstimate{16, 4, 80}).probed(), 20);
    EXPECT_DOUBLE_EQ((ICloudEstimate{16, 4, 80}).notLocalShare(), 0.2);
    // With failures only there is nothing to divide by, and the share is 0, not an undefined
    // value.
    EXPECT_EQ((ICloudEstimate{0, 0, 9}).notLocalShare(), 0.0);
    EXPECT_TRUE(ICloudSheet::canAddDetails(true, true, false, false));
    EXPECT_FALSE(ICloudSheet::canAddDetails(true, true, false, true));
    EXPECT_FALSE(ICloudSheet::canAddDetails(true, false, false, false));
}

} // namespace
} // namespace corvel
