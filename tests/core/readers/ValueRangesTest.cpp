/*
 * Checks the limits on values taken from photos, videos and catalogues at two levels. ValueRanges
 * is first called directly, with values on and beyond its limits. Then one date or position is put
 * into the form each reader takes, read back and compared with what should be kept. The tables
 * from dateReaders() and positionReaders() hide the formats behind one function type each, so a
 * reader added there goes through the same cases as the others.
 */
#include "readers/ValueRanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "readers/FileHeaderReader.h"
#include "readers/LightroomSource.h"
#include "readers/MessagePackDecoder.h"
#include "readers/VideoDetailsReader.h"
#include "readers/photos/ApplePhotosSource.h"
#include "readers/photos/PhotosPackageLibrary.h"
#include "support/ImageFixture.h"
#include "support/MessagePackWriter.h"
#include "support/PhotosPackageFixture.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

namespace corvel {
namespace {

// Comparisons such as < and > are false for NaN, so a check that refuses value < low || value >
// high would let it through. Only a check that demands value >= low && value <= high keeps it out.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct RealCase {
    std::string name;
    std::function<std::optional<double>(std::optional<double>)> range;
    double value;
    // False means that the range gives nullopt; a value outside the limits is not moved to the
    // nearest one.
    bool kept;
};

TEST(ValueRangesTest, RealValuesAreKeptOnlyWithinTheirPhysicalLimits)
{
    // The limits themselves are kept: an aperture of 0.5 or 1000 passes, 0.49 or 1000.1 does not.
    // Values such as 1e-300 and 1e-320 are above zero, so a test for positive numbers alone would
    // keep them.
    const RealCase cases[] = {
        {"aperture f/0.5", ValueRanges::aperture, 0.5, true},
        {"aperture f/1000", ValueRanges::aperture, 1000, true},
        {"aperture f/0.49", ValueRanges::aperture, 0.49, false},
        {"aperture 1e-300", ValueRanges::aperture, 1e-300, false},
        {"aperture f/1000.1", ValueRanges::aperture, 1000.1, false},
        {"focal 0.5 mm", ValueRanges::focalLength, 0.5, true},
        {"focal 10000 mm", ValueRanges::focalLength, 10000, true},
        {"focal 0.0001 mm", ValueRanges::focalLength, 0.0001, false},
        {"focal 602937.8 mm", ValueRanges::focalLength, 602937.8, false},
        {"exposure 1 µs", ValueRanges::exposureTime, 1e-6, true},
        {"exposure 24 h", ValueRanges::exposureTime, 86400, true},
        {"exposure 1e-320", ValueRanges::exposureTime, 1e-320, false},
        {"exposure a day and a second", ValueRanges::exposureTime, 86401, false},
        {"exposure infinite", ValueRanges::exposureTime, infinity, false},
        {"latitude -90", ValueRanges::latitude, -90, true},
        {"latitude 90.5", ValueRanges::latitude, 90.5, false},
        {"longitude 180", ValueRanges::longitude, 180, true},
        {"longitude -181", ValueRanges::longitude, -181, false},
        {"aperture NaN", ValueRanges::aperture, nan, false},
        {"focal NaN", ValueRanges::focalLength, nan, false},
        {"exposure NaN", ValueRanges::exposureTime, nan, false},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(c.range(c.value).has_value(), c.kept) << c.name;
        // A missing value stays missing and does not turn into 0 or a limit.
        EXPECT_FALSE(c.range(std::nullopt)) << c.name;
    }
}

struct IntegerCase {
    std::string name;
    std::function<std::optional<std::int64_t>(std::optional<std::int64_t>)> range;
    std::int64_t value;
    bool kept;
};

TEST(ValueRangesTest, IntegerValuesAreKeptOnlyWithinTheirPhysicalLimits)
{
    // Zero is refused for ISO but kept for a file size, since a file can be empty. 9.2e18 still
    // fits a signed 64-bit integer, which ends near 9.22e18, so it reaches the range check
    // unchanged.
    const IntegerCase cases[] = {
        {"ISO 1", ValueRanges::iso, 1, true},
        {"ISO 10,000,000", ValueRanges::iso, 10'000'000, true},
        {"ISO 0", ValueRanges::iso, 0, false},
        {"ISO 10,000,001", ValueRanges::iso, 10'000'001, false},
        {"width 1", ValueRanges::pixels, 1, true},
        {"width 1,000,000", ValueRanges::pixels, 1'000'000, true},
        {"width -5", ValueRanges::pixels, -5, false},
        {"height 9.2e18", ValueRanges::pixels, 9'200'000'000'000'000'000, false},
        {"file size 0", ValueRanges::fileSize, 0, true},
        {"file size 55 MB", ValueRanges::fileSize, 55'000'000, true},
        {"file size -1", ValueRanges::fileSize, -1, false},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(c.range(c.value).has_value(), c.kept) << c.name;
        EXPECT_FALSE(c.range(std::nullopt)) << c.name;
    }
}

TEST(ValueRangesTest, DateTimesMustBeRealInEveryField)
{
    // Both the colons of Exif and the dashes of ISO 8601 are accepted between the date's fields,
    // and a fraction and offset may follow the seconds. Hour 24 and second 60 are refused, so a
    // leap second does not count as a real time. Each field needs its full number of digits: a
    // single digit for the seconds is not enough.
    const std::pair<std::string, bool> cases[] = {
        {"2019:06:01 12:34:56", true},
        {"2019-06-01T12:34:56.120+02:00", true},
        {"0001-01-01T00:00:00", true},
        {"9999-12-31T23:59:59", true},
        {"9999-99-99T99:99:99", false},
        {"0000:00:00 00:00:00", false},
        {"2019:13:01 12:34:56", false},
        {"2019:06:32 12:34:56", false},
        {"2019:06:01 24:00:00", false},
        {"2019:06:01 12:60:00", false},
        {"2019:06:01 12:34:60", false},
        {"2019/06/01 12:34:56", false},
        {"2019:06:01_12:34:56", false},
        {"2019:06:01 12:34:5", false},
        {"2021:02:28 12:00:00", true},
        {"2021:02:29 12:00:00", false},
        {"2021:02:30 12:00:00", false},
        {"2021:04:30 12:00:00", true},
        {"2021:04:31 12:00:00", false},
        {"2021:06:31 12:00:00", false},
        {"2021:09:31 12:00:00", false},
        {"2021:11:31 12:00:00", false},
        {"2021:12:31 12:00:00", true},
        {"2020:02:29 12:00:00", true},
        {"2000:02:29 12:00:00", true},
        {"1900:02:29 12:00:00", false},
        {"2100:02:29 12:00:00", false},
        {"0004:02:29 12:00:00", true},
        {"20x9:06:01 12:34:56", false},
        {"    :  :     :  :  ", false},
        {" 2019:06:01 12:34:56", false},
        {"", false},
    };
    // The leap year cases follow the Gregorian rule, also for early years: 1900 and 2100 divide by
    // 100 but not by 400 and have no 29 February, while 2000 divides by 400 and year 4 by 4.
    for (const auto& [text, real] : cases) {
        EXPECT_EQ(ValueRanges::dateTimeCharacters(text).has_value(), real) << text;
    }
    // Given as numbers, a year can leave the four digits of the text form, so both ends are
    // checked: 1 to 9999 is the range, and zero and negative years fall outside it.
    EXPECT_TRUE(ValueRanges::isDateTime(9999, 12, 31, 23, 59, 59));
    EXPECT_FALSE(ValueRanges::isDateTime(10000, 1, 1, 0, 0, 0));
    EXPECT_FALSE(ValueRanges::isDateTime(0, 1, 1, 0, 0, 0));
    EXPECT_FALSE(ValueRanges::isDateTime(-8108, 1, 1, 0, 0, 0));
}

using test::TemporaryFolder;

// Each reader that takes a date text, given the date "YYYY-MM-DD": the capture date it keeps.
struct DateReader {
    std::string name;
    // The folder is for readers that need a real file; those that take text or decoded data leave
    // it unused.
    std::function<std::optional<std::string>(const std::string& date, TemporaryFolder& folder)> read;
};

// Each entry adds the time 10:20:30 and writes the date as its source does, so one expected text,
// the date followed by T10:20:30, serves them all.
std::vector<DateReader> dateReaders()
{
    return {
        {"image header",
            [](const std::string& date, TemporaryFolder& folder) {
                std::string exif = date + " 10:20:30";
                // Characters 4 and 7 are the dashes, so 2021-02-28 becomes 2021:02:28, the form
                // Exif uses.
                exif[4] = exif[7] = ':';
                test::writeImage(folder / "photo.jpg", Exiv2::ImageType::jpeg, {{"Exif.Photo.DateTimeOriginal", exif}});
                // An impossible date may empty only this field. The item itself must still come
                // back, because the arrow dereferences it without a check.
                return FileHeaderReader::readFile(folder / "photo.jpg", "photo.jpg")->captureDate;
            }},
        {"Lightroom catalogue",
            [](const std::string& date, TemporaryFolder&) {
                // The record is packed and decoded in memory, so this entry needs no catalogue
                // file.
                const test::Pack content = test::pack::map({{"captureDate", test::pack::text(date + "T10:20:30")}});
                const std::vector<std::uint8_t> bytes(content.bytes.begin(), content.bytes.end());
                return LightroomSource::mediaItem(
                    {1, "doc", LightroomAssetSubtype::image, MessagePackDecoder::decode(bytes)})
                    .captureDate;
            }},
        {"iPhone video",
            [](const std::string& date, TemporaryFolder& folder) {
                // The offset -0800 is not in the expected text: the reader has to keep the local
                // clock time 10:20:30 and not shift it to UTC.
                test::writeVideo(
                    folder / "clip.mov", 1, {{"com.apple.quicktime.creationdate", date + "T10:20:30-0800"}});
                MovieReaders readers;
                return VideoDetailsReader::load(folder / "clip.mov", readers).creationDate;
            }},
        {"video creation time",
            [](const std::string& date, TemporaryFolder&) {
                return VideoDetailsReader::localDateText(date + "T10:20:30");
            }},
    };
}

// A day past its month's end is no date, whichever reader meets it; 29 February is one only in
// leap years.
TEST(ValueRangesTest, EveryReaderKeepsOnlyDatesThatTheCalendarHas)
{
    const std::pair<const char*, bool> dates[] = {
        {"2021-02-28", true},
        {"2021-02-29", false},
        {"2021-02-30", false},
        {"2021-04-31", false},
        {"2021-12-31", true},
        {"2020-02-29", true},
        {"1900-02-29", false},
    };
    for (const DateReader& reader : dateReaders()) {
        for (const auto& [date, real] : dates) {
            SCOPED_TRACE(reader.name + " " + date);
            // Each case gets a new folder, so a file left by the previous date or reader cannot be
            // read in its place.
            TemporaryFolder folder;
            const std::optional<std::string> kept = reader.read(date, folder);
            // An impossible date must give nullopt and not roll over: 2021-02-30 may not turn into
            // 2 March.
            EXPECT_EQ(kept, real ? std::optional(std::string(date) + "T10:20:30") : std::nullopt);
        }
    }
}

// Each reader that takes a position: the latitude and longitude it keeps from the given ones.
struct PositionReader {
    std::string name;
    // The two coordinates come back as separate optionals, so that a reader which keeps just one
    // of them can be caught.
    std::function<std::pair<std::optional<double>, std::optional<double>>(
        double latitude, double longitude, TemporaryFolder& folder)>
        read;
};

// Writes the angle as the three Exif fractions for degrees, minutes and seconds, with everything
// in the first: 48.85 becomes 48850000/1000000 0/1 0/1. The sign is dropped because Exif keeps it
// in the reference tag. Rounding matters, as a product that falls just short of a whole number
// would lose one millionth if it were cut off.
std::string degreesText(double degrees)
{
    return std::to_string(std::llround(std::fabs(degrees) * 1e6)) + "/1000000 0/1 0/1";
}

// Finds no original for any asset, so the position in the package test has to come from the
// library's database.
std::optional<MediaItem> noOriginal(const ConfinedFile&, const std::filesystem::path&, const std::string&)
{
    return std::nullopt;
}

std::vector<PositionReader> positionReaders()
{
    return {
        {"image header",
            [](double latitude, double longitude, TemporaryFolder& folder) {
                // The sign goes into the reference letters: a latitude of -90 is written as S with
                // 90 degrees and has to come back as -90.
                test::writeImage(folder / "photo.jpg", Exiv2::ImageType::jpeg,
                    {{"Exif.GPSInfo.GPSLatitudeRef", latitude < 0 ? "S" : "N"},
                        {"Exif.GPSInfo.GPSLatitude", degreesText(latitude)},
                        {"Exif.GPSInfo.GPSLongitudeRef", longitude < 0 ? "W" : "E"},
                        {"Exif.GPSInfo.GPSLongitude", degreesText(longitude)}});
                const MediaItem item = *FileHeaderReader::readFile(folder / "photo.jpg", "photo.jpg");
                return std::pair(item.latitude, item.longitude);
            }},
        {"Lightroom catalogue",
            [](double latitude, double longitude, TemporaryFolder&) {
                const test::Pack content
                    = test::pack::map({{"location", test::pack::map({{"latitude", test::pack::real(latitude)},
                                                        {"longitude", test::pack::real(longitude)}})}});
                const std::vector<std::uint8_t> bytes(content.bytes.begin(), content.bytes.end());
                const MediaItem item = LightroomSource::mediaItem(
                    {1, "doc", LightroomAssetSubtype::image, MessagePackDecoder::decode(bytes)});
                return std::pair(item.latitude, item.longitude);
            }},
        {"Photos library package",
            [](double latitude, double longitude, TemporaryFolder& folder) {
                test::PhotosPackageFixture package(folder.path(), test::PhotosNaming::newer);
                package.add(
                    {.uuid = "A0000000-0000-4000-8000-000000000001", .latitude = latitude, .longitude = longitude});
                PhotosPackageLibrary library(
                    package.package(), folder / "work", {&test::copyDatabaseFiles, &noOriginal});
                // at(0) throws if the library finds no asset, so an empty fetch cannot pass for a
                // dropped position.
                const MediaItem item = ApplePhotosSource({}, {}, {}).mediaItem(library.fetchAssets().at(0), nullptr);
                return std::pair(item.latitude, item.longitude);
            }},
        {"Photos asset",
            [](double latitude, double longitude, TemporaryFolder&) {
                // This asset is filled in by hand and goes past the package reader, so mediaItem
                // itself has to refuse an impossible position.
                PhotoAsset asset;
                asset.id = "A0000000-0000-4000-8000-000000000001/L0/001";
                asset.latitude = latitude;
                asset.longitude = longitude;
                const MediaItem item = ApplePhotosSource({}, {}, {}).mediaItem(asset, nullptr);
                return std::pair(item.latitude, item.longitude);
            }},
    };
}

// A position is kept whole or not at all: an impossible coordinate takes its partner with it.
TEST(ValueRangesTest, EveryReaderKeepsAPositionWholeOrNotAtAll)
{
    struct Case {
        double latitude;
        double longitude;
        bool kept;
    };
    // After a usual pair and the exact limits, each case has one bad side. With 95 and 2.35, the
    // longitude is in range but must be dropped along with the latitude.
    const Case cases[] = {
        {48.85, 2.35, true},
        {-90, -180, true},
        {95, 2.35, false},
        {-90.5, 2.35, false},
        {48.85, 200, false},
        {48.85, -180.5, false},
    };
    for (const PositionReader& reader : positionReaders()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(reader.name + " " + std::to_string(c.latitude) + ", " + std::to_string(c.longitude));
            TemporaryFolder folder;
            const auto [latitude, longitude] = reader.read(c.latitude, c.longitude, folder);
            // Exact comparison works even through the Exif fractions, as 48850000 divided by
            // 1000000 rounds to the same double as the literal 48.85.
            EXPECT_EQ(latitude, c.kept ? std::optional(c.latitude) : std::nullopt);
            EXPECT_EQ(longitude, c.kept ? std::optional(c.longitude) : std::nullopt);
        }
    }
    // A coordinate that comes without its partner gives no position either, even when it is within
    // its own limits.
    EXPECT_EQ(ValueRanges::position(48.85, std::nullopt), std::nullopt);
    EXPECT_EQ(ValueRanges::position(std::nullopt, 2.35), std::nullopt);
}

} // namespace
} // namespace corvel
