/*
 * Checks the rules for the photos.header attribute: which values are states, which items are still
 * pending, how a header is merged into a stored item, and how an item is marked when no header
 * came. The merge tests share a fixture holding a stored item and a header; a test adjusts these
 * two, calls merged() and compares the result, while fills counts how often the country lookup was
 * asked. Camera details are replaced by the header, but a stored position, country and pixel width
 * win over it.
 */
#include "readers/photos/ApplePhotosHeader.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using ApplePhotosHeader::State;

// Takes a whole AttributeValue, not just text, so that a test can also store a state of the wrong
// type.
MediaItem withHeader(MediaKind kind, std::optional<AttributeValue> header)
{
    MediaItem item("id", kind);
    if (header) {
        item.attributes.insert_or_assign("photos.header", *header);
    }
    return item;
}

// The name is printed when a case fails, since the loop runs all cases in one test.
struct PendingCase {
    const char* name;
    MediaKind kind;
    std::optional<AttributeValue> header;
    bool pending;
};

TEST(ApplePhotosHeader, PendingMeansAPhotoWithoutAFinalState)
{
    const PendingCase cases[] = {
        {"photo without state", MediaKind::photo, std::nullopt, true},
        {"not local", MediaKind::photo, AttributeValue::text("notLocal"), true},
        {"read", MediaKind::photo, AttributeValue::text("read"), false},
        {"failed", MediaKind::photo, AttributeValue::text("failed"), false},
        {"library", MediaKind::photo, AttributeValue::text("library"), false},
        // The coverage counts these as pending, so the passes must work them off too.
        {"unknown text", MediaKind::photo, AttributeValue::text("Read"), true},
        {"integer", MediaKind::photo, AttributeValue::integer(1), true},
        {"video", MediaKind::video, std::nullopt, false},
        {"screenshot", MediaKind::screenshot, AttributeValue::text("notLocal"), false},
    };
    for (const PendingCase& c : cases) {
        EXPECT_EQ(ApplePhotosHeader::isPending(withHeader(c.kind, c.header)), c.pending) << c.name;
    }
}

TEST(ApplePhotosHeader, StateReadsOnlyTheFourStoredTexts)
{
    EXPECT_EQ(ApplePhotosHeader::state(withHeader(MediaKind::photo, AttributeValue::text("library"))), State::library);
    EXPECT_EQ(
        ApplePhotosHeader::state(withHeader(MediaKind::photo, AttributeValue::text("notLocal"))), State::notLocal);
    // Matching is exact. Unknown text, a number and a missing attribute all give no state, and a
    // photo without a state is pending, so a damaged value leads to another attempt, not to a lost
    // photo.
    EXPECT_FALSE(ApplePhotosHeader::state(withHeader(MediaKind::photo, AttributeValue::text("later"))));
    EXPECT_FALSE(ApplePhotosHeader::state(withHeader(MediaKind::photo, AttributeValue::integer(0))));
    EXPECT_FALSE(ApplePhotosHeader::state(withHeader(MediaKind::photo, std::nullopt)));
}

class MergeTest : public ::testing::Test {
protected:
    // Width and photos.livePhoto are set on both sides with different values to show which side
    // wins. The lens and ISO are set only on the stored item, the model and focal length only on
    // the header.
    MergeTest()
    {
        stored.captureDate = "2024-03-09T07:05:01";
        stored.lens = "old lens";
        stored.iso = 400;
        stored.width = 4032;
        stored.duration = 1.5;
        stored.rating = 5;
        stored.albums = {"Holiday"};
        stored.attributes.insert_or_assign("photos.modified", AttributeValue::text("1.0"));
        stored.attributes.insert_or_assign("photos.livePhoto", AttributeValue::integer(1));
        header.modelRaw = "iPhone 15 Pro";
        header.focalLength = 6.86;
        header.fileName = "IMG_0001.HEIC";
        header.width = 100;
        header.attributes.insert_or_assign("photos.livePhoto", AttributeValue::integer(0));
        header.attributes.insert_or_assign("lensMake", AttributeValue::text("Apple"));
    }

    // Merges the two members as they are at the time of the call, so a test has to change them
    // first. The fill writes a fixed country whatever the position, and fills adds up over
    // repeated calls.
    MediaItem merged(State state = State::read)
    {
        return ApplePhotosHeader::merge(header, stored, state, [this](MediaItem& item) {
            ++fills;
            item.countryCode = "FR";
            item.countryName = "France";
        });
    }

    MediaItem stored{"A1/L0/001", MediaKind::photo};
    MediaItem header{"A1/L0/001", MediaKind::photo};
    int fills = 0;
};

TEST_F(MergeTest, CameraDetailsComeFromTheHeaderAndTheRestStays)
{
    const MediaItem result = merged(State::library);

    EXPECT_EQ(result.modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(result.focalLength, 6.86);
    EXPECT_FALSE(result.lens) << "a header without a lens clears the stored one";
    EXPECT_FALSE(result.iso);
    EXPECT_EQ(result.captureDate, "2024-03-09T07:05:01");
    EXPECT_EQ(result.fileName, "IMG_0001.HEIC");
    // The stored 4032 beats the 100 of the header, while the file name above is taken over because
    // none was stored.
    EXPECT_EQ(result.width, 4032);
    EXPECT_EQ(result.duration, 1.5);
    EXPECT_EQ(result.rating, 5);
    EXPECT_EQ(result.albums, std::vector<std::string>{"Holiday"});
    // Attributes merge key by key: on a clash the header wins, 0 over 1, and keys it lacks, such
    // as photos.modified, stay.
    EXPECT_EQ(result.attributes.at("photos.livePhoto"), AttributeValue::integer(0));
    EXPECT_EQ(result.attributes.at("lensMake"), AttributeValue::text("Apple"));
    EXPECT_EQ(result.attributes.at("photos.modified"), AttributeValue::text("1.0"));
    EXPECT_EQ(result.attributes.at("photos.header"), AttributeValue::text("library"));
}

TEST_F(MergeTest, AStoredPositionAndCountryWin)
{
    stored.latitude = 35.68;
    stored.longitude = 139.69;
    stored.countryName = "Japan";
    header.latitude = 48.85;
    header.longitude = 2.35;

    const MediaItem result = merged();

    EXPECT_EQ(result.latitude, 35.68);
    EXPECT_EQ(result.longitude, 139.69);
    EXPECT_EQ(result.countryName, "Japan");
    EXPECT_EQ(fills, 0);
}

TEST_F(MergeTest, APositionFromTheHeaderBringsItsCountry)
{
    header.latitude = 48.85;
    header.longitude = 2.35;

    const MediaItem result = merged();

    EXPECT_EQ(result.latitude, 48.85);
    EXPECT_EQ(result.longitude, 2.35);
    EXPECT_EQ(result.countryCode, "FR");
    EXPECT_EQ(result.countryName, "France");

    // The position still comes from the header, but a stored country name is enough to skip the
    // lookup, so fills stays at the 1 of the first merge.
    stored.countryName = "Somewhere";
    EXPECT_EQ(merged().countryName, "Somewhere");
    EXPECT_EQ(fills, 1);
}

TEST_F(MergeTest, AHalfPositionIsNotTaken)
{
    // Each side has one half. Joining them would give 48.85, 10.0, a place that neither side
    // recorded, so the stored half stays alone and no country is looked up.
    stored.longitude = 10.0;
    header.latitude = 48.85;

    const MediaItem result = merged();

    EXPECT_FALSE(result.latitude);
    EXPECT_EQ(result.longitude, 10.0);
    EXPECT_EQ(fills, 0);
}

TEST(ApplePhotosHeader, TheSharedLookupNamesTheCountryOfAHeaderPosition)
{
    // Uses the real lookup in place of the counting fill, so this is the test that ties a
    // coordinate to its actual country.
    MediaItem header("A1", MediaKind::photo);
    header.latitude = 48.8584;
    header.longitude = 2.2945;

    const MediaItem result
        = ApplePhotosHeader::merge(header, MediaItem("A1", MediaKind::photo), State::read, sharedCountryFill());

    EXPECT_EQ(result.countryCode, "FR");
    EXPECT_EQ(result.countryName, "France");
}

TEST(ApplePhotosHeader, MarkingChangesOnlyTheState)
{
    MediaItem item("A1", MediaKind::photo);
    item.lens = "lens";
    item.attributes.insert_or_assign("photos.header", AttributeValue::integer(7));

    // Comparing with a full copy shows that the lens survives and that the earlier integer state
    // is replaced by text. Both marks start from the same unmarked item.
    MediaItem expected = item;
    expected.attributes.insert_or_assign("photos.header", AttributeValue::text("notLocal"));
    EXPECT_EQ(ApplePhotosHeader::markNotLocal(item), expected);
    expected.attributes.insert_or_assign("photos.header", AttributeValue::text("failed"));
    EXPECT_EQ(ApplePhotosHeader::markFailed(item), expected);
}

} // namespace
} // namespace corvel
