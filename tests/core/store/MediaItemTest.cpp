/*
 * Checks what makes two media items equal and that equal items hash alike. Each test starts from
 * the same bare item and changes a single aspect, so a failure points to the field or rule
 * concerned. The last test fixes the texts that stand for the media kinds.
 */
#include "store/MediaItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace corvel {
namespace {

MediaItem fresh()
{
    return MediaItem("id-1", MediaKind::photo);
}

TEST(MediaItem, FreshItemHasEverythingAbsent)
{
    const MediaItem item = fresh();
    // This tests for presence, not value: an optional that holds false, as isEdited may, would
    // count as present and fail here.
    EXPECT_FALSE(item.captureDate || item.makeRaw || item.modelRaw || item.lens || item.focalLength
                 || item.focalLength35 || item.aperture || item.exposureTime || item.iso || item.flashFired
                 || item.latitude || item.longitude || item.countryCode || item.countryName || item.state || item.city
                 || item.width || item.height || item.orientation || item.fileName || item.fileFormat || item.fileSize
                 || item.duration || item.frameRate || item.rating || item.pickFlag || item.isEdited);
    EXPECT_TRUE(item.albums.empty() && item.keywords.empty() && item.people.empty() && item.attributes.empty());
    EXPECT_EQ(item, fresh());
    EXPECT_EQ(item.hashValue(), fresh().hashValue());
}

TEST(MediaItem, DifferencesThatMatter)
{
    struct Case {
        const char* name;
        // Gets both items, because some differences need a value on each side, while others only
        // set one side and leave the other absent.
        std::function<void(MediaItem&, MediaItem&)> change;
    };
    const Case cases[] = {
        {"one attribute value",
            [](MediaItem& a, MediaItem& b) {
                a.attributes["folder.stamp"] = AttributeValue::integer(1);
                b.attributes["folder.stamp"] = AttributeValue::integer(2);
            }},
        {"album order",
            [](MediaItem& a, MediaItem& b) {
                // The order of a list counts in a comparison, so a reader that returns albums in
                // another order must sort them before comparing.
                a.albums = {"x", "y"};
                b.albums = {"y", "x"};
            }},
        {"edited absent versus false", [](MediaItem&, MediaItem& b) { b.isEdited = false; }},
        {"int 1 versus double 1.0",
            [](MediaItem& a, MediaItem& b) {
                // The numbers are equal, so only the stored type tells these values apart.
                a.attributes["k"] = AttributeValue::integer(1);
                b.attributes["k"] = AttributeValue::real(1.0);
            }},
        {"kind", [](MediaItem&, MediaItem& b) { b.kind = MediaKind::video; }},
    };
    for (const Case& c : cases) {
        MediaItem a = fresh();
        MediaItem b = fresh();
        c.change(a, b);
        EXPECT_NE(a, b) << c.name;
    }
}

TEST(MediaItem, AttributeOrderDoesNotMatter)
{
    MediaItem a = fresh();
    MediaItem b = fresh();
    // The same two entries go in in opposite order, and neither equality nor the hash may depend
    // on that.
    a.attributes.emplace("a", AttributeValue::text("1"));
    a.attributes.emplace("b", AttributeValue::real(2.5));
    b.attributes.emplace("b", AttributeValue::real(2.5));
    b.attributes.emplace("a", AttributeValue::text("1"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());
}

TEST(MediaItem, NaNIsUnequalToItselfAndZerosAreEqual)
{
    MediaItem a = fresh();
    a.focalLength = std::numeric_limits<double>::quiet_NaN();
    const MediaItem copy = a;
    // Equality follows the rules for doubles, so an item with a NaN differs even from its own
    // copy, and a list that holds one never compares equal.
    EXPECT_NE(a, copy);

    MediaItem positive = fresh();
    MediaItem negative = fresh();
    positive.latitude = 0.0;
    negative.latitude = -0.0;
    EXPECT_EQ(positive, negative);
    // The two zeros have different bits but compare equal, so the hash must not be taken from the
    // raw bits alone.
    EXPECT_EQ(positive.hashValue(), negative.hashValue());
}

TEST(MediaKind, RawValuesAreExact)
{
    EXPECT_EQ(mediaKindFromRawValue("photo"), MediaKind::photo);
    EXPECT_EQ(mediaKindFromRawValue("video"), MediaKind::video);
    EXPECT_EQ(mediaKindFromRawValue("screenshot"), MediaKind::screenshot);
    // Matching is case-sensitive, and an unknown text gives no kind instead of a default.
    EXPECT_EQ(mediaKindFromRawValue("Photo"), std::nullopt);
    EXPECT_EQ(rawValue(MediaKind::screenshot), "screenshot");
}

} // namespace
} // namespace corvel
