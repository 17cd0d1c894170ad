/*
 * Builds MessagePack documents in memory, turns them into media items through the source's
 * mapping, and compares the result with an expected item or hands it to a check. The mapping tests
 * need no files: they decode bytes and call `LightroomSource::mediaItem` directly. The scan tests
 * share a fixture that writes a small catalogue into a temporary folder before each test, then
 * watch what reaches the sink, the summary and the work folder. One of them imports a catalogue
 * into an in-memory store, so that mapping and storing are checked together.
 */
#include "readers/LightroomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "readers/LightroomLibrary.h"
#include "readers/MessagePackDecoder.h"
#include "store/MediaStore.h"
#include "store/ScanPhases.h"
#include "store/StoredText.h"
#include "support/LightroomPackage.h"
#include "support/MessagePackWriter.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The id is fixed as "doc", so expected items in the mapping tests must carry that id to compare
// equal. The bytes go through the real decoder, so a case also depends on what decoding does to
// them, such as replacing invalid UTF-8. A decoding error is not caught here and fails the calling
// test.
MediaItem mapped(const Pack& content, LightroomAssetSubtype subtype = LightroomAssetSubtype::image)
{
    const std::vector<std::uint8_t> bytes(content.bytes.begin(), content.bytes.end());
    return LightroomSource::mediaItem({7, "doc", subtype, MessagePackDecoder::decode(bytes)});
}

Pack ratio(std::int64_t numerator, std::int64_t denominator)
{
    return pack::array({pack::integer(numerator), pack::integer(denominator)});
}

// A full document; the texts at the key paths of `replaced` ("xmp.tiff.Make") are replaced.
Pack fullDocument(const std::map<std::string, std::string>& replaced = {})
{
    // A path that is not in `replaced` keeps its own text. A path in `replaced` that no call below
    // asks for has no effect, so a misspelt path shows up as a full item where a reduced one was
    // expected.
    const auto text = [&](const std::string& path, const char* own) {
        const auto found = replaced.find(path);
        return pack::text(found == replaced.end() ? own : found->second);
    };
    // Some values are here to be changed or dropped by the mapping: the lower-case country code,
    // the spaces around the state, the non-integer `version` under `aesthetics` and the tag
    // "tree", whose value is a text instead of a number. Changing any value here means changing
    // `fullItem` as well.
    return pack::map({
        {"captureDate", text("captureDate", "2023-07-14T18:32:05.120")},
        {"xmp", pack::map({{"tiff", pack::map({{"Make", text("xmp.tiff.Make", "FUJIFILM")},
                                        {"Model", text("xmp.tiff.Model", "X-T5")},
                                        {"Orientation", text("xmp.tiff.Orientation", "1")}})},
                    {"exif", pack::map({{"FocalLength", ratio(23, 1)}, {"FocalLengthIn35mmFilm", pack::integer(35)},
                                 {"FNumber", ratio(28, 10)}, {"ExposureTime", ratio(1, 250)},
                                 {"ISOSpeedRatings", pack::integer(400)}, {"FlashFired", pack::boolean(false)},
                                 {"ExposureProgram", text("xmp.exif.ExposureProgram", "2")},
                                 {"MeteringMode", text("xmp.exif.MeteringMode", "5")},
                                 {"ExposureBiasValue", ratio(-1, 3)}})},
                    {"aux", pack::map({{"Lens", text("xmp.aux.Lens", "XF23mmF1.4 R LM WR")},
                                {"ApproximateFocusDistance", ratio(3, 2)},
                                {"SerialNumber", text("xmp.aux.SerialNumber", "1234")},
                                {"IsMergedHDR", pack::boolean(true)}, {"IsMergedPanorama", pack::boolean(false)}})},
                    {"dng", pack::map({{"IsAppleProRAW", pack::boolean(false)}})}})},
        {"location", pack::map({{"latitude", pack::real(38.7223)}, {"longitude", pack::real(-9.1393)},
                         {"altitude", pack::integer(12)}, {"direction", pack::real(270.5)},
                         {"isoCountryCode", text("location.isoCountryCode", "pt")},
                         {"country", text("location.country", "Portugal")},
                         {"state", text("location.state", " Lisboa ")}, {"city", text("location.city", "Lisbon")}})},
        {"importSource",
            pack::map({{"originalWidth", pack::integer(7728)}, {"originalHeight", pack::integer(5152)},
                {"fileName", text("importSource.fileName", "DSCF0042.raf")}, {"fileSize", pack::integer(55000000)},
                {"importedOnDevice", text("importSource.importedOnDevice", "MacBook")},
                {"importTimestamp", text("importSource.importTimestamp", "2023-07-15T09:00:00Z")},
                {"contentType", text("importSource.contentType", "image/x-fuji-raf")}})},
        {"video", pack::map({{"duration", ratio(1001, 100)}, {"frameRate", pack::real(29.97)}})},
        {"ratings", pack::map({{"u1", pack::map({{"rating", pack::integer(4)}})}})},
        {"reviews", pack::map({{"u1", pack::map({{"flag", text("reviews.flag", "pick")}})}})},
        {"develop", pack::map({{"userUpdated", pack::text("2023-07-16")}})},
        {"aesthetics", pack::map({{"score", pack::integer(71)}, {"version", pack::real(2.0)}})},
        {"autoTags", pack::map({{"tags", pack::map({{"sky", pack::real(0.91)}, {"tree", pack::text("x")}})}})},
    });
}

// The item of `fullDocument()`.
MediaItem fullItem()
{
    MediaItem expected("doc", MediaKind::photo);
    expected.captureDate = "2023-07-14T18:32:05.120";
    expected.makeRaw = "FUJIFILM";
    expected.modelRaw = "X-T5";
    expected.lens = "XF23mmF1.4 R LM WR";
    expected.orientation = "1";
    expected.focalLength = 23.0;
    expected.focalLength35 = 35.0;
    // From the fraction 28/10; the exposure time below comes from 1/250 in the same way.
    expected.aperture = 2.8;
    expected.exposureTime = 1.0 / 250.0;
    expected.iso = 400;
    expected.flashFired = false;
    expected.latitude = 38.7223;
    expected.longitude = -9.1393;
    // Upper-cased from "pt" in the document.
    expected.countryCode = "PT";
    expected.countryName = "Portugal";
    // The document holds " Lisboa "; the spaces on both sides are trimmed.
    expected.state = "Lisboa";
    expected.city = "Lisbon";
    expected.width = 7728;
    expected.height = 5152;
    expected.fileName = "DSCF0042.raf";
    // Taken from the end of the file name, "raf", and upper-cased. No key in the document gives it
    // directly.
    expected.fileFormat = "RAF";
    expected.fileSize = 55000000;
    // The fraction 1001/100.
    expected.duration = 10.01;
    expected.frameRate = 29.97;
    expected.rating = 4;
    expected.pickFlag = "pick";
    // Follows from the contents of `develop`, which has a `userUpdated` entry. The edge cases
    // below show the other outcomes: false for an empty `develop` and absent for a missing one.
    expected.isEdited = true;
    // Booleans are stored as the integers 1 and 0, and the integer altitude 12 becomes the real
    // 12.0. The aesthetics appear twice, once as a separate integer for the score and once as JSON
    // text; the real `version` is in neither. The JSON of the tags has "sky" alone, because the
    // value of "tree" is not a number.
    expected.attributes = {
        {"focusDistance", AttributeValue::real(1.5)},
        {"serialNumber", AttributeValue::text("1234")},
        {"isMergedHDR", AttributeValue::integer(1)},
        {"isMergedPanorama", AttributeValue::integer(0)},
        {"isAppleProRAW", AttributeValue::integer(0)},
        {"exposureProgram", AttributeValue::text("2")},
        {"meteringMode", AttributeValue::text("5")},
        {"exposureBias", AttributeValue::real(-1.0 / 3.0)},
        {"altitude", AttributeValue::real(12.0)},
        {"direction", AttributeValue::real(270.5)},
        {"lightroom.importedOnDevice", AttributeValue::text("MacBook")},
        {"lightroom.importTimestamp", AttributeValue::text("2023-07-15T09:00:00Z")},
        {"lightroom.contentType", AttributeValue::text("image/x-fuji-raf")},
        {"lightroom.aesthetics.score", AttributeValue::integer(71)},
        {"lightroom.aesthetics", AttributeValue::text(R"({"score":71})")},
        {"lightroom.autoTags", AttributeValue::text(R"({"sky":0.91})")},
    };
    return expected;
}

TEST(LightroomSourceMapping, ReadsEveryKeyPathOfAFullDocument)
{
    // Comparing whole items also catches a value that lands in a field where none was expected,
    // which checks of single fields would miss.
    EXPECT_EQ(mapped(fullDocument()), fullItem());
}

// A text longer than the bound is left out, as a value of another kind is; the rest of the document
// reads as before.
TEST(LightroomSourceMapping, TextsLongerThanTheBoundAreLeftOut)
{
    // Exactly as long as the bound allows. It is plain ASCII, so counting bytes or characters
    // gives the same length.
    const std::string longest(StoredText::longest, 'L');
    // A date first, so that only its length keeps it out.
    const std::string longer = "2023-07-14T18:32:05" + std::string(StoredText::longest - 18, '0');
    // Each row pairs the key path of one text with the change its absence makes to the full item.
    // A new text in `fullDocument` that goes through its `text` helper needs a row here to be
    // covered.
    const struct {
        const char* path;
        std::function<void(MediaItem&)> without;
    } table[] = {
        {"captureDate", [](MediaItem& item) { item.captureDate.reset(); }},
        {"xmp.tiff.Make", [](MediaItem& item) { item.makeRaw.reset(); }},
        {"xmp.tiff.Model", [](MediaItem& item) { item.modelRaw.reset(); }},
        {"xmp.tiff.Orientation", [](MediaItem& item) { item.orientation.reset(); }},
        {"xmp.aux.Lens", [](MediaItem& item) { item.lens.reset(); }},
        {"xmp.aux.SerialNumber", [](MediaItem& item) { item.attributes.erase("serialNumber"); }},
        {"xmp.exif.ExposureProgram", [](MediaItem& item) { item.attributes.erase("exposureProgram"); }},
        {"xmp.exif.MeteringMode", [](MediaItem& item) { item.attributes.erase("meteringMode"); }},
        {"location.isoCountryCode", [](MediaItem& item) { item.countryCode.reset(); }},
        {"location.country", [](MediaItem& item) { item.countryName.reset(); }},
        {"location.state", [](MediaItem& item) { item.state.reset(); }},
        {"location.city", [](MediaItem& item) { item.city.reset(); }},
        {"importSource.fileName",
            [](MediaItem& item) {
                // One text feeds two fields: with the name gone there is no extension to take the
                // format from.
                item.fileName.reset();
                item.fileFormat.reset();
            }},
        {"importSource.importedOnDevice", [](MediaItem& item) { item.attributes.erase("lightroom.importedOnDevice"); }},
        {"importSource.importTimestamp", [](MediaItem& item) { item.attributes.erase("lightroom.importTimestamp"); }},
        {"importSource.contentType", [](MediaItem& item) { item.attributes.erase("lightroom.contentType"); }},
        {"reviews.flag", [](MediaItem& item) { item.pickFlag.reset(); }},
    };
    for (const auto& [path, without] : table) {
        // A fresh copy for each row, so that the fields removed for one path do not stay removed
        // for the next.
        MediaItem expected = fullItem();
        without(expected);
        EXPECT_EQ(mapped(fullDocument({{path, longer}})), expected) << path;
    }

    // The other side of the limit: a text of exactly the longest length is kept whole, both in a
    // field of the item and in an attribute.
    MediaItem atTheBound = fullItem();
    atTheBound.lens = longest;
    // The full item already has a serial number, and a plain `insert` would leave that old value
    // in place.
    atTheBound.attributes.insert_or_assign("serialNumber", AttributeValue::text(longest));
    EXPECT_EQ(mapped(fullDocument({{"xmp.aux.Lens", longest}, {"xmp.aux.SerialNumber", longest}})), atTheBound);

    // The bound applies to tag names too, which are map keys and not values. The number under the
    // long name is valid, so the name's length is what keeps the entry out of the JSON.
    const MediaItem tags = mapped(pack::map(
        {{"autoTags", pack::map({{"tags", pack::map({{longer, pack::real(0.5)}, {"sky", pack::real(0.91)}})}})}}));
    EXPECT_EQ(tags.attributes.at("lightroom.autoTags"), AttributeValue::text(R"({"sky":0.91})"));
}

// The name becomes part of the test's name, so it has to be unique in the suite and made of
// letters, digits and underscores. The check gets the finished item and makes its own
// expectations.
struct MappingCase {
    const char* name;
    Pack content;
    std::function<void(const MediaItem&)> check;
};

class MapsDocument : public testing::TestWithParam<MappingCase> { };

TEST_P(MapsDocument, AsExpected)
{
    GetParam().check(mapped(GetParam().content));
}

// The document holds nothing besides this one key, so the result shows the effect of that key
// alone.
Pack inExif(const char* key, Pack value)
{
    return pack::map({{"xmp", pack::map({{"exif", pack::map({{key, std::move(value)}})}})}});
}

// The counterpart of `inExif` for keys under `xmp.aux`.
Pack inAux(const char* key, Pack value)
{
    return pack::map({{"xmp", pack::map({{"aux", pack::map({{key, std::move(value)}})}})}});
}

// The less obvious cases: in "lens_of_spaces" the bytes E3 80 80 are the ideographic space, which
// is trimmed like an ASCII one, and the empty rest counts as absent. "unicode_extension" needs
// full Unicode upper-casing, where one letter grows into two: "straß" gives "STRASS". In
// "only_first_rating_entry" the rating 5 stands under "b", but the entry that counts is "a", the
// smaller key, and it has no rating. "develop_update_skipped" shows that `userUpdated` counts by
// being there, even when its value is a binary that the decoder skips.
INSTANTIATE_TEST_SUITE_P(EdgeCases, MapsDocument,
    testing::Values(MappingCase{"not_a_map", pack::array({pack::integer(1)}),
                        [](const MediaItem& item) { EXPECT_EQ(item, MediaItem("doc", MediaKind::photo)); }},
        MappingCase{"ratio_with_zero_denominator", inExif("ExposureTime", ratio(1, 0)),
            [](const MediaItem& item) { EXPECT_FALSE(item.exposureTime); }},
        MappingCase{"exposure_as_double", inExif("ExposureTime", pack::real(0.5)),
            [](const MediaItem& item) { EXPECT_EQ(item.exposureTime, 0.5); }},
        MappingCase{"iso_as_array", inExif("ISOSpeedRatings", pack::array({pack::integer(100)})),
            [](const MediaItem& item) { EXPECT_FALSE(item.iso); }},
        MappingCase{"flash_as_integer", inExif("FlashFired", pack::integer(1)),
            [](const MediaItem& item) { EXPECT_FALSE(item.flashFired); }},
        MappingCase{"lens_trimmed", inAux("Lens", pack::text("  XF 23mm \n")),
            [](const MediaItem& item) { EXPECT_EQ(item.lens, "XF 23mm"); }},
        MappingCase{"lens_of_spaces", inAux("Lens", pack::text("   \xE3\x80\x80")),
            [](const MediaItem& item) { EXPECT_FALSE(item.lens); }},
        MappingCase{"country_code_upper_cased",
            pack::map({{"location", pack::map({{"isoCountryCode", pack::text("pt ")}})}}),
            [](const MediaItem& item) { EXPECT_EQ(item.countryCode, "PT"); }},
        MappingCase{"unicode_extension",
            pack::map({{"importSource", pack::map({{"fileName", pack::text("a.stra\xC3\x9F")}})}}),
            [](const MediaItem& item) { EXPECT_EQ(item.fileFormat, "STRASS"); }},
        MappingCase{"name_without_dot", pack::map({{"importSource", pack::map({{"fileName", pack::text("README")}})}}),
            [](const MediaItem& item) {
                // A missing extension costs the format only; the name itself is kept.
                EXPECT_EQ(item.fileName, "README");
                EXPECT_FALSE(item.fileFormat);
            }},
        MappingCase{"only_first_rating_entry",
            pack::map({{"ratings", pack::map({{"b", pack::map({{"rating", pack::integer(5)}})},
                                       {"a", pack::map({{"other", pack::integer(1)}})}})}}),
            [](const MediaItem& item) { EXPECT_FALSE(item.rating); }},
        MappingCase{"develop_empty", pack::map({{"develop", pack::map({})}}),
            [](const MediaItem& item) { EXPECT_EQ(item.isEdited, false); }},
        MappingCase{"develop_missing", pack::map({}), [](const MediaItem& item) { EXPECT_FALSE(item.isEdited); }},
        MappingCase{"develop_update_skipped", pack::map({{"develop", pack::map({{"userUpdated", pack::binary(3)}})}}),
            [](const MediaItem& item) { EXPECT_EQ(item.isEdited, true); }},
        MappingCase{"auto_tags_without_numbers",
            pack::map({{"autoTags", pack::map({{"tags", pack::map({{"tree", pack::text("x")}})}})}}),
            [](const MediaItem& item) {
                // Tags that hold no number still give an attribute, with an empty object as its
                // text. `at` throws when the attribute is missing, so its presence is checked too.
                // The aesthetics case below differs: without integers it leaves no attribute at
                // all.
                EXPECT_EQ(item.attributes.at("lightroom.autoTags"), AttributeValue::text("{}"));
            }},
        MappingCase{"aesthetics_without_integers",
            pack::map({{"aesthetics", pack::map({{"version", pack::real(2.0)}})}}),
            [](const MediaItem& item) { EXPECT_TRUE(item.attributes.empty()); }},
        MappingCase{"invalid_utf8_repaired",
            pack::map({{"xmp", pack::map({{"tiff", pack::map({{"Model", pack::text("X\xff")}})}})}}),
            [](const MediaItem& item) { EXPECT_EQ(item.modelRaw, "X\xEF\xBF\xBD"); }}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

// Values no camera can produce, as damaged or forged documents hold them, are left absent.
TEST(LightroomSourceMapping, ImpossibleCameraValuesAreAbsent)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Values from both sides of the plausible range: negative, zero, far too large, infinite, and
    // finite but still too large. The same number goes into both focal lengths and the aperture,
    // and each has to refuse it.
    for (const double focal : {-50.0, 0.0, 1e308, inf, 10000.5}) {
        SCOPED_TRACE(focal);
        const MediaItem item = mapped(pack::map(
            {{"xmp", pack::map({{"exif",
                         pack::map({{"FocalLength", pack::real(focal)}, {"FocalLengthIn35mmFilm", pack::real(focal)},
                             {"FNumber", pack::real(focal)}, {"ExposureTime", pack::real(-focal)}})}})}}));
        EXPECT_FALSE(item.focalLength);
        EXPECT_FALSE(item.focalLength35);
        EXPECT_FALSE(item.aperture);
    }
    EXPECT_FALSE(mapped(inExif("ExposureTime", pack::real(inf))).exposureTime);
    EXPECT_FALSE(mapped(inExif("ISOSpeedRatings", pack::integer(-400))).iso);
    // The limit applies to the quotient and not to the two parts: 2001/2 is 1000.5 and is refused,
    // while 1999/2 on the next line is 999.5 and is kept. The largest accepted aperture therefore
    // lies between these two.
    EXPECT_FALSE(mapped(inExif("FNumber", ratio(2001, 2))).aperture);
    EXPECT_EQ(mapped(inExif("FNumber", ratio(1999, 2))).aperture, 999.5);

    const MediaItem position = mapped(
        pack::map({{"location", pack::map({{"latitude", pack::real(1000)}, {"longitude", pack::real(-inf)}})}}));
    EXPECT_FALSE(position.latitude);
    EXPECT_FALSE(position.longitude);
    // The ends of the range belong to it: a latitude of -90 and a longitude of 180 are real places
    // and must survive the check that drops 1000 and minus infinity above.
    const MediaItem edge
        = mapped(pack::map({{"location", pack::map({{"latitude", pack::real(-90)}, {"longitude", pack::real(180)}})}}));
    EXPECT_EQ(edge.latitude, -90);
    EXPECT_EQ(edge.longitude, 180);
}

TEST(LightroomSourceMapping, VideoDocumentsBecomeVideos)
{
    // The subtype of the asset decides the kind. The document is empty, so nothing in its content
    // could have done so.
    EXPECT_EQ(mapped(pack::map({}), LightroomAssetSubtype::video).kind, MediaKind::video);
}

TEST(LightroomSourceJson, EscapesAndNumbers)
{
    EXPECT_EQ(LightroomSource::jsonObjectText({{"b\"", 1.0}, {"a\x01/\\", 0.93}, {"\xC3\xA9\n", -0.0}}),
        "{\"a\\u0001\\/\\\\\":0.93,\"b\\\"\":1,\"\xC3\xA9\\n\":0}");
    EXPECT_EQ(LightroomSource::jsonObjectText({}), "{}");
    // Whole numbers have no decimal point, and minus zero loses its sign. The switch to an
    // exponent lies at sixteen digits: 999999999999999 is written out, while the next whole number
    // becomes "1e+15". JSON has no way to write NaN, so it turns into null.
    const std::pair<double, const char*> numbers[] = {
        {39.0, "39"},
        {-0.0, "0"},
        {0.93, "0.93"},
        {-2.5, "-2.5"},
        {1e15, "1e+15"},
        {999999999999999.0, "999999999999999"},
        {std::nan(""), "null"},
    };
    for (const auto& [value, text] : numbers) {
        EXPECT_EQ(LightroomSource::jsonNumberText(value), text);
    }
}

TEST(LightroomSourceIdentity, NameAndLocationComeFromTheStandardisedPath)
{
    // The path contains a ".", a detour through "old/.." and a closing slash. All three must go,
    // because the name is the last component without its extension and a closing slash would leave
    // that component empty.
    const LightroomSource source("/photos/./old/../Lightroom Library.lrlibrary/", "/work");
    EXPECT_STREQ(LightroomSource::kind, "lightroom");
    EXPECT_EQ(source.name(), "Lightroom Library");
    EXPECT_EQ(source.location(), "/photos/Lightroom Library.lrlibrary");
}

// Gives each test its own library with one account folder and four documents, one of which cannot
// be decoded. The tests below rely on the ids, their order and this count.
class LightroomSourceScan : public testing::Test {
protected:
    LightroomSourceScan()
    {
        // The folders have to exist before the catalogue file can be created in them.
        fs::create_directories(account());
        CatalogFixture catalog(account() / LightroomLibrary::catalogFileName);
        catalog.add({.fullDocId = "a", .content = inExif("ISOSpeedRatings", pack::integer(200)).bytes});
        // The single byte C1 is the one that MessagePack reserves, so decoding fails at offset 0.
        // It stands between good documents to show that the scan goes on after a failure.
        catalog.add({.fullDocId = "broken", .content = std::string("\xc1", 1)});
        // The subtype is what makes this a video; the documents that name no subtype are counted
        // as images.
        catalog.add({.fullDocId = "b", .subtype = "video", .content = pack::map({}).bytes});
        catalog.add({.fullDocId = "c", .content = pack::map({}).bytes});
    }

    fs::path library() const { return m_folder / "Trip.lrlibrary"; }
    fs::path account() const { return library() / accountName(1); }
    // The fixture does not create this folder; it only names the path that is passed to the
    // source.
    fs::path work() const { return m_folder / "work"; }

    TemporaryFolder m_folder;
};

TEST_F(LightroomSourceScan, HandsEveryDecodedDocumentToTheSinkAfterTheTotal)
{
    const LightroomSource source(library(), work());
    std::vector<std::string> events;
    // Both callbacks write to one list, so the list shows their order relative to each other: the
    // total has to come before the first item.
    const LightroomReadSummary summary
        = source.scanReportingTotal([&](std::int64_t total) { events.push_back("total " + std::to_string(total)); },
            [&](MediaItem item) { events.push_back(item.sourceItemId + (item.iso ? " iso" : "")); });

    // The total is 4 although three items arrive, because it counts stored documents before any is
    // decoded. The mark " iso" on "a" shows that its content was mapped and not just its id.
    EXPECT_EQ(events, (std::vector<std::string>{"total 4", "a iso", "b", "c"}));
    // The images are "a" and "c" and the video is "b". With the one failure below, this adds up to
    // the total of 4.
    EXPECT_EQ(summary.images, 2);
    EXPECT_EQ(summary.videos, 1);
    ASSERT_EQ(summary.decodeFailures.size(), 1U);
    EXPECT_EQ(summary.decodeFailures[0].error, MessagePackError(MessagePackError::Cause::reservedByte, 0));

    std::vector<std::string> plain;
    // `scan` has to give the same items and an equal summary, with no callback for the total.
    EXPECT_EQ(source.scan([&](MediaItem item) { plain.push_back(item.sourceItemId); }), summary);
    EXPECT_EQ(plain, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LightroomSourceScan, ASinkErrorEndsTheScanUnchanged)
{
    const LightroomSource source(library(), work());
    int accepted = 0;
    try {
        source.scan([&](MediaItem) {
            // After "a" and "b" the count is 2, so the third call, for "c", throws before it is
            // counted.
            if (accepted == 2) {
                throw std::runtime_error("cancelled");
            }
            ++accepted;
        });
        FAIL() << "the scan went on";
    } catch (const std::runtime_error& error) {
        // The sink's own exception comes through with its type and text. If the scan wrapped it in
        // an error of another type, this handler could not show the original text.
        EXPECT_STREQ(error.what(), "cancelled");
    }
    EXPECT_EQ(accepted, 2);
    // What the scan put into the work folder is removed even when an exception ends it. `is_empty`
    // throws for a path that does not exist, so the folder itself must still be there.
    EXPECT_TRUE(fs::is_empty(work()));
}

TEST_F(LightroomSourceScan, TimesItsPhasesOnlyWhenARecorderIsBound)
{
    const LightroomSource source(library(), work());
    ScanPhases::Recorder recorder;
    {
        // Phases are recorded for as long as this object lives. The inner braces end its life
        // before the second scan.
        const ScanPhases::Binding binding(&recorder);
        source.scan([](MediaItem) {});
    }
    source.scan([](MediaItem) {});

    std::vector<std::string> names;
    for (const auto& phase : recorder.phases()) {
        names.push_back(phase.name);
    }
    // Decoding and mapping are listed once each although the catalogue holds several documents: a
    // phase gets one entry for the scan, not one per document. The list is also in the order in
    // which the phases run.
    EXPECT_EQ(names, (std::vector<std::string>{"find catalog", "copy catalog", "check schema", "count documents",
                         "decode MessagePack", "map to media items"}));
}

// A damaged or forged catalogue: every value beyond what a camera can record stays out of the store,
// and the sound values of the same document go in.
TEST_F(LightroomSourceScan, ACatalogueOfImpossibleValuesStoresNoneOfThem)
{
    const fs::path forged = m_folder / "Forged.lrlibrary";
    fs::create_directories(forged / accountName(1));
    CatalogFixture catalog(forged / accountName(1) / LightroomLibrary::catalogFileName);
    // These values have the right type and often the right form, so a check of the type would let
    // them through: a date with month 99, an aperture that is positive but tiny, a height that
    // still fits a signed 64-bit integer. The make and the file name are the two sound values.
    const Pack impossible = pack::map({{"captureDate", pack::text("9999-99-99T99:99:99")},
        {"xmp", pack::map({{"tiff", pack::map({{"Make", pack::text("Canon")}})},
                    {"exif", pack::map({{"FNumber", pack::real(1e-300)}, {"FocalLengthIn35mmFilm", pack::real(0.0001)},
                                 {"FocalLength", pack::real(0.0001)}, {"ExposureTime", pack::real(1e-320)},
                                 {"ISOSpeedRatings", pack::integer(0)}})}})},
        {"importSource", pack::map({{"originalWidth", pack::integer(-5)},
                             {"originalHeight", pack::integer(9'200'000'000'000'000'000)},
                             {"fileSize", pack::integer(-1)}, {"fileName", pack::text("IMG_1.CR3")}})}});
    catalog.add({.fullDocId = "forged", .content = impossible.bytes});
    // A document in which nothing is usable. It has to be stored all the same, as an item with an
    // id and a kind.
    const Pack zeros = pack::map({{"captureDate", pack::text("0000-00-00T00:00:00")}});
    catalog.add({.fullDocId = "zeros", .content = zeros.bytes});
    // The catalogue is still in scope here, unlike in the fixture, where it ends with the
    // constructor. It is closed by hand so that the import reads a finished file.
    catalog.close();
    const std::unique_ptr<MediaStore> store = MediaStore::openInMemory();
    LightroomSource source(forged, work());

    const std::int64_t sourceId = store->importSource(source).sourceId;

    MediaItem expected("forged", MediaKind::photo);
    expected.makeRaw = "Canon";
    expected.fileName = "IMG_1.CR3";
    expected.fileFormat = "CR3";
    const std::vector<MediaItem> items = store->items(sourceId);
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0], expected);
    EXPECT_EQ(items[1], MediaItem("zeros", MediaKind::photo));
}

TEST_F(LightroomSourceScan, AMissingLibraryFailsWithNoAccountFolder)
{
    // Creating the source does not look for the library. The error comes from the scan, which is
    // why the constructor stands outside the `try`.
    const LightroomSource source(m_folder / "Gone.lrlibrary", work());
    try {
        source.scan([](MediaItem) {});
        FAIL();
    } catch (const LightroomError& error) {
        EXPECT_EQ(error.cause(), LightroomError::Cause::noAccountFolder);
    }
}

} // namespace
} // namespace corvel
