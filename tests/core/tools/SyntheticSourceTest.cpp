/*
 * Checks the generator of made-up media items, which is built from a seed and a count. The same
 * seed must give the same items, whether they are scanned in sequence or fetched by index, and
 * their fields must vary enough to resemble a real library. An exception from the receiver of a
 * scan has to pass through to the caller.
 */
#include "SyntheticSource.h"

#include <gtest/gtest.h>

#include <set>

namespace corvel {
namespace {

// The total stays empty if the scan never announces one, so a caller can tell that apart from an
// announced zero.
std::vector<MediaItem> scanAll(SyntheticSource& source, std::optional<std::int64_t>* total = nullptr)
{
    std::vector<MediaItem> items;
    source.scanReportingTotal(
        [&](std::int64_t announced) {
            if (total != nullptr) {
                *total = announced;
            }
        },
        [&](MediaItem item) { items.push_back(std::move(item)); });
    return items;
}

TEST(SyntheticSource, SameSeedSameItemsOtherSeedOtherItems)
{
    SyntheticSource a(5, 200);
    SyntheticSource again(5, 200);
    SyntheticSource other(6, 200);
    std::optional<std::int64_t> total;
    const auto items = scanAll(a, &total);
    EXPECT_EQ(total, 200);
    ASSERT_EQ(items.size(), 200U);
    EXPECT_EQ(items, scanAll(again));
    EXPECT_NE(items, scanAll(other));
    // An item fetched alone equals the one from the scan, so it cannot depend on the items
    // produced before it.
    EXPECT_EQ(items[137], a.item(137));
}

TEST(SyntheticSource, ItemsLookLikeALibrary)
{
    const SyntheticSource source(1, 2000);
    std::set<std::string> ids;
    std::set<std::string> makes;
    std::set<int> years;
    int withAlbums = 0;
    int videos = 0;
    for (std::int64_t i = 0; i < source.count(); ++i) {
        const MediaItem item = source.item(i);
        ids.insert(item.sourceItemId);
        if (item.makeRaw) {
            makes.insert(*item.makeRaw);
        }
        if (item.captureDate) {
            // Nineteen characters is the length of "2019-05-04T10:00:00". The check stops the test
            // before a shorter text is cut up for its year.
            ASSERT_EQ(item.captureDate->size(), 19U);
            years.insert(std::stoi(item.captureDate->substr(0, 4)));
        }
        withAlbums += !item.albums.empty();
        videos += item.kind == MediaKind::video;
        EXPECT_FALSE(item.attributes.empty());
    }
    EXPECT_EQ(ids.size(), 2000U);
    EXPECT_GE(makes.size(), 8U);
    // Both end years must really occur among the 2000 items. The seed is fixed, so this does not
    // vary between runs.
    EXPECT_EQ(*years.begin(), 1995);
    EXPECT_EQ(*years.rbegin(), 2024);
    EXPECT_GT(withAlbums, 500);
    EXPECT_GT(videos, 50);
}

TEST(SyntheticSource, ASinkErrorEndsTheScanUnchanged)
{
    SyntheticSource source(2, 10);
    int accepted = 0;
    // A type unrelated to std::exception, so the test passes only if the very same object type
    // comes out of the scan.
    struct Stop { };
    EXPECT_THROW(source.scan([&](const MediaItem&) {
        if (accepted == 2) {
            throw Stop{};
        }
        ++accepted;
    }),
        Stop);
    EXPECT_EQ(accepted, 2);
}

} // namespace
} // namespace corvel
