/*
 * Checks how library assets become media items and how a scan delivers them. The source is built
 * from a list of assets and a map of previously stored items keyed by id; for an asset it either
 * hands back the stored item, if that is unchanged and complete, or makes a new one without camera
 * details. The scan tests pass a sink and watch the order of items, the total announced before
 * them and what happens when the sink throws. The process time zone is fixed first, as expected
 * dates depend on it.
 */
#include "readers/photos/ApplePhotosSource.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <stdexcept>

namespace corvel {
namespace {

constexpr double march9th = 1709967901.0; // 2024-03-09T07:05:01 UTC

class ApplePhotosSourceTest : public ::testing::Test {
protected:
    // Capture dates are local times; the zone is read once, so it is fixed before anything asks.
    static void SetUpTestSuite() { ::setenv("TZ", "UTC", 1); }

    // The fill captures this fixture, so fills adds up over all sources a test makes. It stands
    // for one mapped asset with a full position, which is how a test can count the assets mapped
    // so far.
    ApplePhotosSource source(
        std::vector<PhotoAsset> assets = {}, std::unordered_map<std::string, MediaItem> previous = {})
    {
        return ApplePhotosSource(std::move(assets), std::move(previous), [this](MediaItem& item) {
            ++fills;
            item.countryCode = "JP";
            item.countryName = "Japan";
        });
    }

    // The extra 0.25 seconds make the modification text 1709967901.25, distinct from the creation
    // date and exact in a double.
    static PhotoAsset asset(std::string id)
    {
        PhotoAsset a;
        a.id = std::move(id);
        a.creationDate = march9th;
        a.modificationDate = march9th + 0.25;
        a.width = 4032;
        a.height = 3024;
        return a;
    }

    int fills = 0;
};

TEST_F(ApplePhotosSourceTest, DescribesItself)
{
    ApplePhotosSource photos = source();
    EXPECT_STREQ(ApplePhotosSource::kind, "applePhotos");
    EXPECT_EQ(photos.name(), "Apple Photos");
    EXPECT_EQ(photos.location(), "system-photo-library");
}

TEST_F(ApplePhotosSourceTest, ModificationTextIsTheShortestDecimalText)
{
    // A missing date and a zero date give the same text, and whole numbers keep their .0. The text
    // is compared for equality on a rescan, so a change of format would make all stored items look
    // edited.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "0.0"},
        {0.0, "0.0"},
        {1709967901.0, "1709967901.0"},
        {1709967901.25, "1709967901.25"},
        {1709967901.123456, "1709967901.123456"},
        {0.1, "0.1"},
    };
    for (const auto& [date, text] : cases) {
        EXPECT_EQ(ApplePhotosSource::modificationText(date), text);
    }
}

// Every stored date has a four-digit year, early years included: the store reads year and month
// from the first seven characters.
TEST_F(ApplePhotosSourceTest, CaptureDateTextIsLocalTimeWithoutZone)
{
    // Fractions are cut, so 0.999 does not reach the next second. The limits are the years 1 and
    // 9999: one second past 9999-12-31T23:59:59 needs five digits, and a day before the 0001-01-01
    // case falls in year 0, so both give no date. 1e300 is far outside any integer range and has
    // to be refused before a conversion.
    const std::pair<double, std::optional<std::string>> cases[] = {
        {march9th, "2024-03-09T07:05:01"},
        {march9th + 0.999, "2024-03-09T07:05:01"},
        {-62135510401.0, "0001-01-01T23:59:59"},
        {-60836724000.0, "0042-02-28T06:00:00"},
        {-30625825170.0, "0999-07-04T10:20:30"},
        {253402300799.0, "9999-12-31T23:59:59"},
        {253402300800.0, std::nullopt},
        {-62135510401.0 - 86400, std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(ApplePhotosSource::captureDateText(seconds), text) << seconds;
    }
}

TEST_F(ApplePhotosSourceTest, CaptureDatesAreInTheAssetsOwnOffsetWhenTheLibraryKnowsIt)
{
    // The offset is in seconds and is added to the UTC moment: 07:05:01 less 8 hours is 23:05:01
    // on the day before. Without an offset the process zone applies, here UTC, hence the same text
    // as for offset 0.
    const std::pair<std::optional<std::int64_t>, const char*> cases[] = {
        {9 * 3600, "2024-03-09T16:05:01"},
        {-8 * 3600, "2024-03-08T23:05:01"},
        {5 * 3600 + 1800, "2024-03-09T12:35:01"},
        {0, "2024-03-09T07:05:01"},
        {std::nullopt, "2024-03-09T07:05:01"},
    };
    for (const auto& [offset, text] : cases) {
        // A photo and a video of the same moment land on the same day.
        for (const MediaKind kind : {MediaKind::photo, MediaKind::video}) {
            PhotoAsset taken = asset("T1");
            taken.kind = kind;
            taken.timeZoneOffset = offset;
            EXPECT_EQ(source().mediaItem(taken, nullptr).captureDate, text);
        }
    }
}

TEST_F(ApplePhotosSourceTest, MakesAnItemFromWhatTheLibraryKnows)
{
    PhotoAsset shot = asset("S1/L0/001");
    shot.flags = {PhotoAsset::Flag::screenshot, PhotoAsset::Flag::hdr};
    shot.isFavorite = true;
    shot.latitude = 35.68;
    shot.longitude = 139.69;

    const MediaItem item = source().mediaItem(shot, nullptr);

    EXPECT_EQ(item.sourceItemId, "S1/L0/001");
    EXPECT_EQ(item.kind, MediaKind::screenshot);
    EXPECT_EQ(item.captureDate, "2024-03-09T07:05:01");
    EXPECT_EQ(item.rating, 5);
    EXPECT_EQ(item.width, 4032);
    EXPECT_EQ(item.height, 3024);
    EXPECT_FALSE(item.duration);
    EXPECT_EQ(item.countryName, "Japan");
    // Just photos.hdr and photos.modified: the screenshot flag sets the kind and adds no
    // attribute. Model and file name stay empty because they come from the header, not from the
    // library.
    EXPECT_EQ(item.attributes.size(), 2u);
    EXPECT_EQ(item.attributes.at("photos.hdr"), AttributeValue::integer(1));
    EXPECT_EQ(item.attributes.at("photos.modified"), AttributeValue::text("1709967901.25"));
    EXPECT_FALSE(item.modelRaw);
    EXPECT_FALSE(item.fileName);
}

TEST_F(ApplePhotosSourceTest, PlainAssetsGetNoRatingNoCountryAndAZeroModification)
{
    PhotoAsset video = asset("V1");
    video.kind = MediaKind::video;
    video.duration = 12.5;
    video.modificationDate.reset();
    video.creationDate.reset();
    // A latitude without a longitude is no position, so the country fill is not called.
    video.latitude = 35.68;

    const MediaItem item = source().mediaItem(video, nullptr);

    EXPECT_EQ(item.kind, MediaKind::video);
    EXPECT_EQ(item.duration, 12.5);
    EXPECT_FALSE(item.captureDate);
    EXPECT_FALSE(item.rating);
    EXPECT_FALSE(item.countryName);
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(item.attributes.at("photos.modified"), AttributeValue::text("0.0"));
    EXPECT_FALSE(item.attributes.contains("photos.header"));
}

// An empty modified or state leaves that attribute out of the stored item.
struct ReuseCase {
    const char* name;
    std::optional<AttributeValue> modified;
    std::optional<const char*> state;
    bool reused;
};

TEST_F(ApplePhotosSourceTest, KeepsStoredDetailsOnlyForUnchangedCompleteItems)
{
    const PhotoAsset current = asset("A1");
    const AttributeValue same = AttributeValue::text("1709967901.25");
    // Reuse needs the same modification value, as text, and a state of read or library. A failed
    // or notLocal item is made anew without a state, which leaves it pending, so a rescan gives
    // failed photos another try.
    const ReuseCase cases[] = {
        {"read", same, "read", true},
        {"library", same, "library", true},
        {"failed", same, "failed", false},
        {"not local", same, "notLocal", false},
        {"pending", same, std::nullopt, false},
        {"edited since", AttributeValue::text("1709967999.0"), "read", false},
        {"modified as a number", AttributeValue::real(1709967901.25), "read", false},
        {"no modified text", std::nullopt, "library", false},
    };
    for (const ReuseCase& c : cases) {
        MediaItem previous("A1", MediaKind::photo);
        // The model and the album exist only on the stored item, so a reused item cannot be
        // mistaken for a new one.
        previous.modelRaw = "ILCE-7M4";
        previous.albums = {"Kept"};
        if (c.modified) {
            previous.attributes.insert_or_assign("photos.modified", *c.modified);
        }
        if (c.state) {
            previous.attributes.insert_or_assign("photos.header", AttributeValue::text(*c.state));
        }

        const MediaItem item = source().mediaItem(current, &previous);

        if (c.reused) {
            EXPECT_EQ(item, previous) << c.name;
        } else {
            EXPECT_EQ(item, source().mediaItem(current, nullptr)) << c.name;
        }
    }
}

TEST_F(ApplePhotosSourceTest, AssetsWithoutADateAreReusedOnTheNextScan)
{
    PhotoAsset undated = asset("U1");
    undated.modificationDate.reset();
    // The stored item gets 0.0 as its modification text, and the rescan derives 0.0 again for the
    // missing date. The two match, so an undated asset is not read anew on each scan.
    MediaItem stored = ApplePhotosHeader::setState(source().mediaItem(undated, nullptr), "read");
    stored.modelRaw = "X100V";

    ApplePhotosSource rescan = source({undated}, {{"U1", stored}});
    std::vector<MediaItem> emitted;
    rescan.scan([&](MediaItem item) { emitted.push_back(std::move(item)); });

    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0], stored);
}

TEST_F(ApplePhotosSourceTest, AnnouncesTheTotalThenEmitsInOrder)
{
    ApplePhotosSource photos = source({asset("B"), asset("A"), asset("C")});
    std::vector<std::string> events;

    const auto summary
        = photos.scanReportingTotal([&](std::int64_t total) { events.push_back("total " + std::to_string(total)); },
            [&](MediaItem item) { events.push_back(item.sourceItemId); });

    EXPECT_EQ(summary, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"total 3", "B", "A", "C"}));
}

TEST_F(ApplePhotosSourceTest, ASinkErrorEndsTheScanAtOnce)
{
    std::vector<PhotoAsset> assets;
    for (const char* id : {"1", "2", "3", "4", "5"}) {
        // Each asset needs a full position, since mapping it then calls the fill exactly once.
        // Three fills for three received items show that assets are mapped one at a time and not
        // all up front.
        PhotoAsset placed = asset(id);
        placed.latitude = 35.68;
        placed.longitude = 139.69;
        assets.push_back(placed);
    }
    ApplePhotosSource photos = source(assets);
    int received = 0;

    EXPECT_THROW(photos.scan([&](MediaItem) {
        if (++received == 3) {
            throw std::runtime_error("cancelled");
        }
    }),
        std::runtime_error);
    EXPECT_EQ(received, 3);
    EXPECT_EQ(fills, 3) << "no asset after the third was mapped";

    // An error from the total callback also ends the scan, before the first item is sent.
    received = 0;
    EXPECT_THROW(
        photos.scanReportingTotal([](std::int64_t) { throw std::runtime_error("no"); }, [&](MediaItem) { ++received; }),
        std::runtime_error);
    EXPECT_EQ(received, 0);
}

} // namespace
} // namespace corvel
