/*
 * Checks how the header of a picture becomes a MediaItem. The tests take two main routes: they
 * write small images with chosen tags and read them back through readFile, readFileHeader or
 * readData, or they hand mediaItem dictionaries of properties with no file at all. Between them
 * they settle which source of a value wins, which values count as damage and are left absent, and
 * that a damaged field leaves the rest of the item readable. Others cover unreadable input,
 * judging by file name alone, reading from several threads, and how much of a long text the image
 * library keeps.
 */
#include "readers/FileHeaderReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "store/StoredText.h"
#include "support/CameraFileFixture.h"
#include "support/ImageFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

using test::Tag;
using test::TemporaryFolder;

// readData takes its bytes as std::uint8_t while the fixture's readFile gives text, so the
// characters are converted one by one.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path)
{
    const std::string text = test::readFile(path);
    return {text.begin(), text.end()};
}

// Fills the Exif dictionary alone, so a value in the resulting item cannot have come from the
// TIFF, GPS or auxiliary properties.
ImageProperties withExif(PropertyDictionary exif)
{
    ImageProperties properties;
    properties.exif = std::move(exif);
    return properties;
}

ImageProperties withGps(PropertyDictionary gps)
{
    ImageProperties properties;
    properties.gps = std::move(gps);
    return properties;
}

TEST(FileHeaderReaderTest, readsEveryFieldOfAJpegWrittenWithFullExif)
{
    TemporaryFolder folder;
    const auto path = folder / "IMG_0001.jpg";
    test::writeImage(path, Exiv2::ImageType::jpeg, test::fullExif());

    const auto item = FileHeaderReader::readFile(path, "2019/IMG_0001.jpg");

    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->sourceItemId, "2019/IMG_0001.jpg");
    EXPECT_EQ(item->kind, MediaKind::photo);
    EXPECT_EQ(item->makeRaw, "Canon");
    EXPECT_EQ(item->modelRaw, "Canon EOS R5");
    EXPECT_EQ(item->lens, "RF24-70mm F2.8 L IS USM");
    EXPECT_EQ(item->captureDate, "2019-06-01T12:34:56");
    EXPECT_EQ(item->orientation, "6");
    EXPECT_EQ(item->focalLength, 50.0);
    EXPECT_EQ(item->focalLength35, 50.0);
    // value_or turns a missing value into 0, which then fails as an ordinary mismatch instead of
    // an access to an empty optional.
    EXPECT_DOUBLE_EQ(item->aperture.value_or(0), 2.8);
    EXPECT_DOUBLE_EQ(item->exposureTime.value_or(0), 0.004);
    EXPECT_EQ(item->iso, 400);
    EXPECT_EQ(item->flashFired, false);
    // Exif stores a position as degrees, minutes and seconds, and adding them up in floating point
    // calls for a tolerance.
    EXPECT_NEAR(item->latitude.value_or(0), 48.85, 1e-9);
    EXPECT_NEAR(item->longitude.value_or(0), 2.35, 1e-9);
    EXPECT_EQ(item->width, 1);
    EXPECT_EQ(item->height, 1);
    EXPECT_EQ(item->fileName, "IMG_0001.jpg");
    EXPECT_EQ(item->fileFormat, "JPG");
    EXPECT_EQ(item->fileSize, static_cast<std::int64_t>(std::filesystem::file_size(path)));
    // Reading a header looks up no country, even when, as here, the position is known. Filling it
    // in is a separate step.
    EXPECT_FALSE(item->countryCode.has_value());

    // The map is compared as a whole, so an attribute too many fails as surely as one missing. The
    // exposure program and metering mode are kept as text although Exif stores them as numbers.
    const std::map<std::string, AttributeValue> expected{
        {"altitude", AttributeValue::real(35)},
        {"direction", AttributeValue::real(90.5)},
        {"serialNumber", AttributeValue::text("012345")},
        {"focusDistance", AttributeValue::real(3.5)},
        {"exposureBias", AttributeValue::real(-2.0 / 3.0)},
        {"exposureProgram", AttributeValue::text("3")},
        {"meteringMode", AttributeValue::text("5")},
        {"lensMake", AttributeValue::text("Canon")},
    };
    EXPECT_EQ(item->attributes, expected);
}

TEST(FileHeaderReaderTest, readsPngAndTiffHeadersAndTheXmpAuxiliaryLens)
{
    TemporaryFolder folder;
    // The Exif tags hold neither a lens nor a serial number, so both have to come from XMP.
    const std::vector<Tag> tags{{"Exif.Image.Make", "FUJIFILM"}, {"Exif.Photo.DateTimeOriginal", "2021:02:03 04:05:06"},
        {"Xmp.aux.Lens", "XF35mmF1.4 R"}, {"Xmp.aux.SerialNumber", "77"}};
    for (const auto& [name, type] :
        {std::pair{"a.png", Exiv2::ImageType::png}, std::pair{"b.tif", Exiv2::ImageType::tiff}}) {
        SCOPED_TRACE(name);
        test::writeImage(folder / name, type, tags);
        const auto item = FileHeaderReader::readFile(folder / name, name);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->makeRaw, "FUJIFILM");
        EXPECT_EQ(item->captureDate, "2021-02-03T04:05:06");
        EXPECT_EQ(item->lens, "XF35mmF1.4 R");
        EXPECT_EQ(item->attributes.at("serialNumber"), AttributeValue::text("77"));
    }
}

// With bytes alone there is no name to go by: the format is told from the contents, as JPEG where
// a file's extension would give JPG, and the file name stays absent. The PNG has no tags and still
// gives an item.
TEST(FileHeaderReaderTest, readsDataFromMemoryWithTheDetectedFormat)
{
    TemporaryFolder folder;
    test::writeImage(folder / "x.bin", Exiv2::ImageType::jpeg, {{"Exif.Image.Model", "iPhone 15 Pro"}});
    test::writeImage(folder / "y.bin", Exiv2::ImageType::png, {});

    const auto jpeg = bytesOf(folder / "x.bin");
    const auto item = FileHeaderReader::readData(jpeg, "asset-1");
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(item->fileFormat, "JPEG");
    EXPECT_EQ(item->fileSize, static_cast<std::int64_t>(jpeg.size()));
    EXPECT_FALSE(item->fileName.has_value());

    EXPECT_EQ(FileHeaderReader::readData(bytesOf(folder / "y.bin"), "asset-2")->fileFormat, "PNG");
}

// Each damaged content goes through a file and through memory, and has to come back empty from
// both without an exception.
TEST(FileHeaderReaderTest, badInputIsUnreadable)
{
    TemporaryFolder folder;
    test::writeImage(folder / "good.jpg", Exiv2::ImageType::jpeg, test::fullExif());
    const std::string good = test::readFile(folder / "good.jpg");
    std::string absurd = good;
    // The APP1 segment claims 65535 bytes, far past the end of the file.
    absurd[4] = '\xff';
    // Bytes 0 and 1 are the start of image and 2 and 3 the APP1 marker, so 4 and 5 hold the
    // segment's length, high byte first.
    absurd[5] = '\xff';
    absurd.resize(64);

    // The movie's text needs its length of 20 because it contains nulls. Its literal is split
    // after \x18 because the f of ftyp is a hexadecimal digit, which the escape would otherwise
    // take in.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"empty.jpg", ""},
        {"truncated.jpg", good.substr(0, 3)},
        {"text.jpg", "This is not a picture at all.\n"},
        {"movie.jpg", std::string("\0\0\0\x18"
                                  "ftypqt  \0\0\0\0qt  ",
                          20)},
        {"absurd.jpg", absurd},
    };
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        test::writeFile(folder / name, contents);
        EXPECT_FALSE(FileHeaderReader::readFile(folder / name, name).has_value());
        const std::vector<std::uint8_t> bytes(contents.begin(), contents.end());
        EXPECT_FALSE(FileHeaderReader::readData(bytes, name).has_value());
    }
    // Opening a pipe for reading normally blocks until something opens it for writing, so a reader
    // that did so would hang here instead of failing.
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    EXPECT_FALSE(FileHeaderReader::readFile(folder / "pipe.jpg", "pipe.jpg").has_value());
    EXPECT_FALSE(FileHeaderReader::readFile(folder / "missing.jpg", "missing.jpg").has_value());
    EXPECT_FALSE(FileHeaderReader::readFile(folder.path(), "folder").has_value());
}

// Exiv2 parses XMP with a toolkit that keeps process-wide state, so the image carries an XMP tag
// to take the threads through it together.
TEST(FileHeaderReaderTest, severalThreadsReadHeadersWithXmpAtOnce)
{
    TemporaryFolder folder;
    auto tags = test::fullExif();
    tags.push_back({"Xmp.aux.Lens", "XF35mmF1.4 R"});
    test::writeImage(folder / "a.png", Exiv2::ImageType::png, tags);
    // Read before the threads start, so the reference comes from a read that ran alone.
    const auto expected = FileHeaderReader::readFile(folder / "a.png", "a.png");
    ASSERT_TRUE(expected.has_value());

    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // The whole optional is compared, so a read that fails counts as a mismatch too.
                // Each thread adds to its own element, which needs no lock.
                mismatches[t] += FileHeaderReader::readFile(folder / "a.png", "a.png") == expected ? 0 : 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// A file's first bytes are read at once and the rest as it is asked for: a header that begins
// before that boundary and ends after it, or lies wholly beyond it, is read whole all the same.
TEST(FileHeaderReaderTest, headersAcrossAndBeyondTheFirstBytesReadAsFromMemory)
{
    TemporaryFolder folder;
    const std::string jpeg = test::jpegBytes(test::fullExif());
    // The Exif segment ends up at byte 65010, 65510 or 200018: each run of up to 60000 characters
    // adds 4 bytes of marker and length, and the start of image takes 2.
    for (const std::size_t comment : {65000, 65500, 200000}) {
        SCOPED_TRACE(comment);
        // Comment segments of at most 64 KiB each, between the start of image and the Exif segment.
        std::string padding;
        for (std::size_t left = comment; left > 0;) {
            const std::size_t length = std::min<std::size_t>(left, 60000);
            // A segment's length counts its own two bytes but not the marker. For 60000 characters
            // it is 60002, which still fits the 16-bit field.
            padding += "\xff\xfe" + test::bigEndian(length + 2, 2) + std::string(length, 'c');
            left -= length;
        }
        // The first two bytes are the start of image marker, which has to stay in front of the
        // padding.
        const std::string bytes = jpeg.substr(0, 2) + padding + jpeg.substr(2);
        test::writeFile(folder / "IMG_0002.jpg", bytes);

        const auto fromFile = FileHeaderReader::readFile(folder / "IMG_0002.jpg", "IMG_0002.jpg");
        auto fromMemory
            = FileHeaderReader::readData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "IMG_0002.jpg");

        ASSERT_TRUE(fromFile.has_value());
        ASSERT_TRUE(fromMemory.has_value());
        EXPECT_EQ(fromFile->modelRaw, "Canon EOS R5");
        // Data from memory has no file name and calls the format JPEG, so these two fields are set
        // by hand before the rest, file size included, is compared.
        fromMemory->fileName = "IMG_0002.jpg";
        fromMemory->fileFormat = "JPG";
        EXPECT_EQ(fromFile, fromMemory);
    }
}

// The extension is put in capitals and wins over the contents, here those of a PNG. Without an
// extension the format stays absent; it does not fall back on the detected one that readData
// reports.
TEST(FileHeaderReaderTest, theFileFormatComesFromTheExtensionEvenWhenItLies)
{
    TemporaryFolder folder;
    test::writeImage(folder / "IMG_0001.heic", Exiv2::ImageType::png, {});
    test::writeImage(folder / "noextension", Exiv2::ImageType::jpeg, {});

    const auto named = FileHeaderReader::readFile(folder / "IMG_0001.heic", "1");
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->fileName, "IMG_0001.heic");
    EXPECT_EQ(named->fileFormat, "HEIC");
    const auto bare = FileHeaderReader::readFile(folder / "noextension", "2");
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->fileFormat.has_value());
}

// The two answers are independent: an X3F counts as raw although it is not a supported image. No
// such files are written, so the name alone has to decide, in capitals or small letters.
TEST(FileHeaderReaderTest, tellsReadableImagesAndRawFilesByExtension)
{
    struct Case {
        const char* name;
        bool supported;
        bool raw;
    };
    const Case cases[] = {
        {"a.JPG", true, false},
        {"a.heic", true, false},
        {"a.png", true, false},
        {"a.CR3", true, true},
        {"a.nef", true, true},
        {"a.dng", true, true},
        {"a.mov", false, false},
        {"a.mp4", false, false},
        {"README", false, false},
        {"a.svg", false, false},
        {"a.x3f", false, true},
        {"a.txt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileHeaderReader::isSupportedImage(c.name), c.supported);
        EXPECT_EQ(FileHeaderReader::isRaw(c.name), c.raw);
    }
}

// White space around the text is trimmed, and what follows the first 19 characters is ignored, so
// a zone does not shift the time. A slash passes between month and day but not after the year.
// Days are checked against their month: 31 May stands and 31 June does not. Year 1 is accepted and
// year 0 refused, as are hour 24 and second 60.
TEST(FileHeaderReaderTest, captureDateText)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2019:06:01 12:34:56", "2019-06-01T12:34:56"},
        {"  2019:06:01 12:34:56\n", "2019-06-01T12:34:56"},
        {"2019:06:01 12:34:56.123+02:00", "2019-06-01T12:34:56"},
        {"2019-06-01T12:34:56", "2019-06-01T12:34:56"},
        {"2019:06/01 12:34:56", "2019-06-01T12:34:56"},
        {"2019:06:01 12:34:5", std::nullopt},
        {"2019/06/01 12:34:56", std::nullopt},
        {"2019:06:01_12:34:56", std::nullopt},
        {"                   ", std::nullopt},
        {"0001:01:01 00:00:00", "0001-01-01T00:00:00"},
        {"2019:05:31 23:59:59", "2019-05-31T23:59:59"},
        {"2019:06:31 23:59:59", std::nullopt},
        {"0000:00:00 00:00:00", std::nullopt},
        {"0000:06:01 12:34:56", std::nullopt},
        {"9999:99:99 99:99:99", std::nullopt},
        {"2019:13:45 25:61:61", std::nullopt},
        {"2019:00:01 12:34:56", std::nullopt},
        {"2019:06:00 12:34:56", std::nullopt},
        {"2019:06:01 24:00:00", std::nullopt},
        {"2019:06:01 12:60:00", std::nullopt},
        {"2019:06:01 12:34:60", std::nullopt},
        {"abcd:ef:gh ij:kl:mn", std::nullopt},
        {"2019:06:01 12:3\xC3\xA9:56", std::nullopt},
        {"2019:  :   12:34:56", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FileHeaderReader::captureDateText(text), expected);
    }
}

// The same properties grow from step to step, each step adding a source that ranks before the
// last: DateTime, then DateTimeDigitized, then DateTimeOriginal.
TEST(FileHeaderReaderTest, theCaptureDateComesFromTheFirstDateThatIsAText)
{
    ImageProperties properties;
    properties.tiff = {{"DateTime", std::string("2001:01:01 00:00:03")}};
    EXPECT_EQ(FileHeaderReader::mediaItem(properties, "a").captureDate, "2001-01-01T00:00:03");

    properties.exif = {{"DateTimeDigitized", std::string("2001:01:01 00:00:02")}};
    EXPECT_EQ(FileHeaderReader::mediaItem(properties, "a").captureDate, "2001-01-01T00:00:02");

    // A number is not a text, so it is passed over and DateTimeDigitized still answers.
    properties.exif["DateTimeOriginal"] = 20010101.0;
    EXPECT_EQ(FileHeaderReader::mediaItem(properties, "a").captureDate, "2001-01-01T00:00:02");

    // A blank text does count as one. It ends the search and, holding no date, leaves the item
    // without any, although DateTimeDigitized is sound.
    properties.exif["DateTimeOriginal"] = std::string("    ");
    EXPECT_FALSE(FileHeaderReader::mediaItem(properties, "a").captureDate.has_value());
}

TEST(FileHeaderReaderTest, flashFiredIsBitZero)
{
    // Bit 0 alone decides: 16 and 24 have higher bits set but are even, so the flash did not fire,
    // while 9 and 25 are odd and it did.
    const std::pair<double, bool> cases[] = {{16, false}, {24, false}, {0, false}, {1, true}, {9, true}, {25, true}};
    for (const auto& [flash, fired] : cases) {
        SCOPED_TRACE(flash);
        EXPECT_EQ(FileHeaderReader::mediaItem(withExif({{"Flash", flash}}), "a").flashFired, fired);
    }
    // A flash given as text is unknown, which is an empty value and not false.
    EXPECT_FALSE(FileHeaderReader::mediaItem(withExif({{"Flash", std::string("1")}}), "a").flashFired.has_value());
}

TEST(FileHeaderReaderTest, numbersAreTakenOnlyAsNumbersAndSomeOnlyWhenPositive)
{
    // A focal length or subject distance of zero and a negative aperture are left out, while an
    // exposure bias of zero is an ordinary setting and is kept.
    const auto zeros = FileHeaderReader::mediaItem(
        withExif({{"FocalLength", 0.0}, {"FNumber", -2.0}, {"ExposureBiasValue", 0.0}, {"SubjectDistance", 0.0}}), "a");
    EXPECT_FALSE(zeros.focalLength.has_value());
    EXPECT_FALSE(zeros.aperture.has_value());
    EXPECT_FALSE(zeros.attributes.contains("focusDistance"));
    EXPECT_EQ(zeros.attributes.at("exposureBias"), AttributeValue::real(0));

    // The types are wrong in both directions: numbers written as text, and a number where the lens
    // name belongs. Nothing is converted, even where the text would parse. ExposureProgram too has
    // to arrive as a number, although its attribute is then stored as text.
    const auto texts = FileHeaderReader::mediaItem(
        withExif({{"FocalLength", std::string("50")}, {"ExposureProgram", std::string("3")},
            {"ISOSpeedRatings", std::string("400")}, {"LensModel", 35.0}}),
        "a");
    EXPECT_FALSE(texts.focalLength.has_value());
    EXPECT_FALSE(texts.attributes.contains("exposureProgram"));
    EXPECT_FALSE(texts.iso.has_value());
    EXPECT_FALSE(texts.lens.has_value());
}

TEST(FileHeaderReaderTest, impossibleCameraValuesAreAbsent)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* key;
        double value;
        // A pointer to member, so that each row names the field its key feeds and one loop can
        // check them.
        std::optional<double> MediaItem::*field;
        bool kept;
    };
    // The upper limits are themselves accepted: a focal length of 10000 and an aperture of 1000
    // stay, 10000.5 and 1001 go. Infinity, NaN and negative values go too, while an exposure of a
    // millisecond's thousandth is kept.
    const Case cases[] = {
        {"FocalLength", 10000, &MediaItem::focalLength, true},
        {"FocalLength", 10000.5, &MediaItem::focalLength, false},
        {"FocalLength", -50, &MediaItem::focalLength, false},
        {"FocalLength", 1e308, &MediaItem::focalLength, false},
        {"FocalLength", inf, &MediaItem::focalLength, false},
        {"FocalLenIn35mmFilm", 24, &MediaItem::focalLength35, true},
        {"FocalLenIn35mmFilm", 1e6, &MediaItem::focalLength35, false},
        {"FNumber", 1000, &MediaItem::aperture, true},
        {"FNumber", 1001, &MediaItem::aperture, false},
        {"FNumber", inf, &MediaItem::aperture, false},
        {"FNumber", nan, &MediaItem::aperture, false},
        {"ExposureTime", 1e-6, &MediaItem::exposureTime, true},
        {"ExposureTime", inf, &MediaItem::exposureTime, false},
        {"ExposureTime", -0.5, &MediaItem::exposureTime, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        const MediaItem item = FileHeaderReader::mediaItem(withExif({{c.key, c.value}}), "a");
        EXPECT_EQ((item.*c.field).has_value(), c.kept);
    }
    // The value is wrapped in a list because a bare number is not read as an ISO at all, and the
    // check would then pass whatever the sign.
    for (const double iso : {0.0, -100.0}) {
        EXPECT_FALSE(FileHeaderReader::mediaItem(withExif({{"ISOSpeedRatings", std::vector{iso}}}), "a").iso);
    }

    // The same damage as a camera's header carries it.
    TemporaryFolder folder;
    // The longitude of 2 degrees is sound by itself but goes with the latitude of 1000, since a
    // position is kept whole or not at all.
    test::writeImage(folder / "forged.jpg", Exiv2::ImageType::jpeg,
        {{"Exif.GPSInfo.GPSLatitudeRef", "N"}, {"Exif.GPSInfo.GPSLatitude", "1000/1 0/1 0/1"},
            {"Exif.GPSInfo.GPSLongitudeRef", "E"}, {"Exif.GPSInfo.GPSLongitude", "2/1 0/1 0/1"},
            {"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"}, {"Exif.Photo.FocalLength", "100000/1"}});
    // Here the degrees are sound and the reference letter X spoils the position. The date has the
    // right layout but a month 13 and an hour 25.
    test::writeImage(folder / "garbled.jpg", Exiv2::ImageType::jpeg,
        {{"Exif.GPSInfo.GPSLatitudeRef", "X"}, {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 0/1"},
            {"Exif.GPSInfo.GPSLongitudeRef", "E"}, {"Exif.GPSInfo.GPSLongitude", "2/1 21/1 0/1"},
            {"Exif.Photo.DateTimeOriginal", "2019:13:45 25:61:61"}});
    for (const char* name : {"forged.jpg", "garbled.jpg"}) {
        SCOPED_TRACE(name);
        const auto item = FileHeaderReader::readFile(folder / name, name);
        // The damage costs the item its fields, not its existence: the file still counts as
        // readable.
        ASSERT_TRUE(item.has_value());
        EXPECT_FALSE(item->latitude);
        EXPECT_FALSE(item->longitude);
        EXPECT_FALSE(item->captureDate);
        EXPECT_FALSE(item->focalLength);
    }
}

// The first number of the list is cut down to a whole one, so 100.7 gives 100. An empty list gives
// no ISO, and neither does a bare 100, because the value has to be a list.
TEST(FileHeaderReaderTest, isoIsTheFirstOfAList)
{
    const std::pair<PropertyValue, std::optional<std::int64_t>> cases[] = {
        {std::vector<double>{}, std::nullopt},
        {std::vector<double>{200, 6400}, 200},
        {std::vector<double>{100.7}, 100},
        {100.0, std::nullopt},
    };
    for (const auto& [value, iso] : cases) {
        EXPECT_EQ(FileHeaderReader::mediaItem(withExif({{"ISOSpeedRatings", value}}), "a").iso, iso);
    }
}

// The Exif lens is chosen because it is there as a text, even if nothing remains of it after
// trimming. A blank LensModel therefore leaves the item without a lens, and the auxiliary one is
// read once the Exif key is gone.
TEST(FileHeaderReaderTest, aBlankExifLensHidesTheAuxiliaryOne)
{
    ImageProperties properties = withExif({{"LensModel", std::string(" \t ")}});
    properties.exifAux = {{"LensModel", std::string("XF35mmF1.4 R")}};
    EXPECT_FALSE(FileHeaderReader::mediaItem(properties, "a").lens.has_value());
    properties.exif.clear();
    EXPECT_EQ(FileHeaderReader::mediaItem(properties, "a").lens, "XF35mmF1.4 R");
}

TEST(FileHeaderReaderTest, gpsReferencesSignThePosition)
{
    struct Case {
        PropertyDictionary gps;
        std::optional<double> latitude;
        std::optional<double> longitude;
    };
    // S and W negate the number they come with, so -48.85 with S turns into 48.85. A missing
    // reference leaves the sign alone. The letters are case-sensitive and belong to their axis: a
    // latitude refuses both s and E. 90 and 180 are still in range. A fault in either coordinate,
    // or its absence, empties both.
    const Case cases[] = {
        {{{"Latitude", 48.85}, {"LatitudeRef", std::string("N")}, {"Longitude", 2.35},
             {"LongitudeRef", std::string("E")}},
            48.85, 2.35},
        {{{"Latitude", 48.85}, {"LatitudeRef", std::string("S")}, {"Longitude", 2.35},
             {"LongitudeRef", std::string("W")}},
            -48.85, -2.35},
        {{{"Latitude", -48.85}, {"LatitudeRef", std::string("S")}, {"Longitude", 2.35}}, 48.85, 2.35},
        // A reference that is no compass letter is damage, not north or east.
        {{{"Latitude", 48.85}, {"LatitudeRef", std::string("s")}, {"Longitude", 2.35},
             {"LongitudeRef", std::string("West")}},
            std::nullopt, std::nullopt},
        {{{"Latitude", 48.85}, {"LatitudeRef", std::string("E")}, {"Longitude", 2.35}}, std::nullopt, std::nullopt},
        {{{"Latitude", 48.85}, {"LatitudeRef", 1.0}, {"Longitude", 2.35}}, std::nullopt, std::nullopt},
        {{{"Latitude", 90.0}, {"LatitudeRef", std::string("S")}, {"Longitude", 180.0},
             {"LongitudeRef", std::string("W")}},
            -90.0, -180.0},
        {{{"Latitude", 1000.0}, {"Longitude", 2.35}}, std::nullopt, std::nullopt},
        {{{"Latitude", 48.85}, {"Longitude", 180.5}}, std::nullopt, std::nullopt},
        {{{"Latitude", std::numeric_limits<double>::infinity()}, {"Longitude", 2.35}}, std::nullopt, std::nullopt},
        {{{"Latitude", 48.85}, {"Longitude", std::numeric_limits<double>::quiet_NaN()}}, std::nullopt, std::nullopt},
        {{{"Latitude", 48.85}}, std::nullopt, std::nullopt},
        {{{"Longitude", 2.35}}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto item = FileHeaderReader::mediaItem(withGps(c.gps), "a");
        // The optionals themselves are compared, so an expected nullopt demands an empty field and
        // a zero would fail.
        EXPECT_EQ(item.latitude, c.latitude);
        EXPECT_EQ(item.longitude, c.longitude);
    }
}

TEST(FileHeaderReaderTest, anAltitudeBelowSeaLevelIsNegative)
{
    // The reference may come as a number or as a text, and 1 means below sea level: 12 turns into
    // -12.
    const std::pair<PropertyValue, double> cases[]
        = {{1.0, -12.0}, {std::string("1"), -12.0}, {0.0, 12.0}, {std::string("0"), 12.0}};
    for (const auto& [reference, altitude] : cases) {
        const auto item = FileHeaderReader::mediaItem(withGps({{"Altitude", 12.0}, {"AltitudeRef", reference}}), "a");
        EXPECT_EQ(item.attributes.at("altitude"), AttributeValue::real(altitude));
    }

    TemporaryFolder folder;
    // The same rule through a real header, where Exif holds the reference as a single byte: 430/1
    // with reference 1 gives -430.
    test::writeImage(folder / "dead-sea.jpg", Exiv2::ImageType::jpeg,
        {{"Exif.GPSInfo.GPSAltitudeRef", "1"}, {"Exif.GPSInfo.GPSAltitude", "430/1"}});
    const auto item = FileHeaderReader::readFile(folder / "dead-sea.jpg", "a");
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->attributes.at("altitude"), AttributeValue::real(-430));
}

TEST(FileHeaderReaderTest, theApertureComesFromTheApexValueWhenThereIsNoFNumber)
{
    struct Case {
        PropertyDictionary exif;
        std::optional<double> aperture;
    };
    // An APEX value stands for an f-number of 2 to the power of half that value, rounded here to
    // one decimal: 4.97 gives 2^2.485 = 5.598, hence 5.6, and 3 gives 2.828, hence 2.8. The
    // rounding lets the results be compared exactly. 1e6 overflows to infinity and is left out as
    // an impossible aperture.
    const Case cases[] = {
        {{{"ApertureValue", 4.97}}, 5.6},
        {{{"ApertureValue", 6.0}}, 8.0},
        {{{"ApertureValue", 3.0}}, 2.8},
        {{{"ApertureValue", 0.0}}, 1.0},
        {{{"FNumber", 4.0}, {"ApertureValue", 6.0}}, 4.0},
        // A camera that knows no aperture says so in FNumber; the APEX value does not overrule it.
        {{{"FNumber", 0.0}, {"ApertureValue", 6.0}}, std::nullopt},
        {{{"ApertureValue", std::string("6")}}, std::nullopt},
        {{{"ApertureValue", 1e6}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileHeaderReader::mediaItem(withExif(c.exif), "a").aperture, c.aperture);
    }

    TemporaryFolder folder;
    // 497/100 is the 4.97 of the first row, this time read from a file.
    test::writeImage(folder / "apex.jpg", Exiv2::ImageType::jpeg, {{"Exif.Photo.ApertureValue", "497/100"}});
    EXPECT_EQ(FileHeaderReader::readFile(folder / "apex.jpg", "a")->aperture, 5.6);
}

TEST(FileHeaderReaderTest, aMultiPictureFileIsReadAsItsFirstPicture)
{
    TemporaryFolder folder;
    // The second picture carries another model, so details taken from it by mistake would show.
    test::writeFile(folder / "DSCF0001.MPO",
        test::mpoBytes({{"Exif.Image.Make", "FUJIFILM"}, {"Exif.Image.Model", "FinePix REAL 3D W3"}},
            {{"Exif.Image.Model", "right eye"}}));

    EXPECT_TRUE(FileHeaderReader::isSupportedImage("DSCF0001.MPO"));
    EXPECT_FALSE(FileHeaderReader::isRaw("DSCF0001.MPO"));
    const auto item = FileHeaderReader::readFile(folder / "DSCF0001.MPO", "DSCF0001.MPO");
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->modelRaw, "FinePix REAL 3D W3");
    EXPECT_EQ(item->fileFormat, "MPO");
    EXPECT_EQ(item->width, 1);
}

TEST(FileHeaderReaderTest, binaryAndUndecodableTextsAreDroppedAndCounted)
{
    TemporaryFolder folder;
    // Three texts are dropped: the serial number made of control characters, the lens whose byte
    // E9 is not valid UTF-8 where it stands, and the date ending in FF FE. The model is proper
    // UTF-8 and the tab in the lens make is allowed, so both stay.
    test::writeImage(folder / "odd.jpg", Exiv2::ImageType::jpeg,
        {{"Exif.Image.Model", "\xc3\x98rsted \xe2\x80\x94 one"}, {"Exif.Photo.BodySerialNumber", "\x01\x02\x7f\x10"},
            {"Exif.Photo.LensModel", "Caf\xe9 50mm"}, {"Exif.Photo.LensMake", "Sigma\tArt"},
            {"Exif.Photo.DateTimeOriginal", "2019:06:01 12:34:\xff\xfe"},
            {"Exif.Photo.DateTimeDigitized", "2019:06:01 12:34:57"}});

    const auto header = FileHeaderReader::readFileHeader(folder / "odd.jpg", "odd.jpg");

    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->droppedTexts, 3);
    const MediaItem& item = header->item;
    EXPECT_EQ(item.modelRaw, "\xc3\x98rsted \xe2\x80\x94 one");
    EXPECT_FALSE(item.lens.has_value());
    EXPECT_FALSE(item.attributes.contains("serialNumber"));
    EXPECT_EQ(item.attributes.at("lensMake"), AttributeValue::text("Sigma\tArt"));
    // A dropped text counts as absent, unlike a blank one, so the search goes on to
    // DateTimeDigitized. Its 57 seconds show which tag answered.
    EXPECT_EQ(item.captureDate, "2019-06-01T12:34:57");
    EXPECT_EQ(FileHeaderReader::readFile(folder / "odd.jpg", "odd.jpg"), item);
}

// The full camera details with `changed` in place of the tags of the same keys (added where there
// are none) and without the tags of the keys in `removed`.
std::vector<Tag> fullExifWith(const std::vector<Tag>& changed, const std::vector<std::string>& removed = {})
{
    std::vector<Tag> tags = test::fullExif();
    // Tags about to be changed are taken out first, so that a key appended below does not also
    // stand in the list with its old value.
    std::erase_if(tags, [&](const Tag& tag) {
        return std::ranges::find(removed, tag.key) != removed.end()
               || std::ranges::any_of(changed, [&](const Tag& other) { return other.key == tag.key; });
    });
    tags.insert(tags.end(), changed.begin(), changed.end());
    return tags;
}

// A text longer than the bound is left out and counted, as a binary one is, whatever its length:
// a later source of the same value is read in its place, and the rest of the item is as it would
// be without it.
TEST(FileHeaderReaderTest, textsLongerThanTheBoundAreDroppedAndCounted)
{
    // A text of exactly this length is still kept; one byte more is too long.
    const std::string longest(StoredText::longest, 'L');
    const std::string longer = longest + "L";
    // The rows with this text in an Exif tag use TIFF, because a JPEG segment has a 16-bit length
    // and could not hold 4 MiB.
    const std::string megabytes(std::size_t{4} << 20, 'L');
    const std::string auxLens = "XF23mmF1.4 R LM WR";
    // In each row, change edits the item of an unaltered image into the expected one, and dropped
    // is the count of texts left out. The long capture date starts with a valid date, yet it is
    // dropped as a whole and the date of another tag takes its place. The row with the long XMP
    // lens removes LensModel, which would otherwise supply the lens.
    const struct {
        const char* name;
        int type;
        std::vector<Tag> tags;
        std::function<void(MediaItem&)> change;
        std::int64_t dropped;
    } table[] = {
        {"make of megabytes", Exiv2::ImageType::tiff, fullExifWith({{"Exif.Image.Make", megabytes}}),
            [](MediaItem& item) { item.makeRaw.reset(); }, 1},
        {"model one byte too long", Exiv2::ImageType::jpeg, fullExifWith({{"Exif.Image.Model", longer}}),
            [](MediaItem& item) { item.modelRaw.reset(); }, 1},
        {"lens of megabytes", Exiv2::ImageType::tiff, fullExifWith({{"Exif.Photo.LensModel", megabytes}}),
            [](MediaItem& item) { item.lens.reset(); }, 1},
        {"serial number of megabytes", Exiv2::ImageType::tiff,
            fullExifWith({{"Exif.Photo.BodySerialNumber", megabytes}}),
            [](MediaItem& item) { item.attributes.erase("serialNumber"); }, 1},
        {"lens make one byte too long", Exiv2::ImageType::jpeg, fullExifWith({{"Exif.Photo.LensMake", longer}}),
            [](MediaItem& item) { item.attributes.erase("lensMake"); }, 1},
        {"capture date followed by megabytes", Exiv2::ImageType::tiff,
            fullExifWith({{"Exif.Photo.DateTimeOriginal", "2019:06:01 12:34:56" + megabytes}}),
            [](MediaItem& item) { item.captureDate = "2019-06-02T08:00:00"; }, 1},
        {"lens too long, the XMP lens stands in", Exiv2::ImageType::jpeg,
            fullExifWith({{"Exif.Photo.LensModel", longer}, {"Xmp.aux.Lens", auxLens}}),
            [&](MediaItem& item) { item.lens = auxLens; }, 1},
        {"XMP lens too long", Exiv2::ImageType::tiff,
            fullExifWith({{"Xmp.aux.Lens", longer}}, {"Exif.Photo.LensModel"}),
            [](MediaItem& item) { item.lens.reset(); }, 1},
        {"lens and serial number of the longest length", Exiv2::ImageType::jpeg,
            fullExifWith({{"Exif.Photo.LensModel", longest}, {"Exif.Photo.BodySerialNumber", longest}}),
            [&](MediaItem& item) {
                // At the bound itself the texts must come through uncut, and none is counted as
                // dropped.
                item.lens = longest;
                item.attributes.insert_or_assign("serialNumber", AttributeValue::text(longest));
            },
            0},
    };
    TemporaryFolder folder;
    for (const auto& [name, type, tags, change, dropped] : table) {
        SCOPED_TRACE(name);
        const std::string extension = type == Exiv2::ImageType::tiff ? ".tif" : ".jpg";
        // The unaltered image has the same format and is read by the same code, so the expected
        // item starts from what this format really yields.
        test::writeImage(folder / ("real" + extension), type, test::fullExif());
        test::writeImage(folder / ("forged" + extension), type, tags);
        MediaItem expected = FileHeaderReader::readFile(folder / ("real" + extension), "photo").value();
        const auto forged = FileHeaderReader::readFileHeader(folder / ("forged" + extension), "photo");

        ASSERT_TRUE(forged.has_value());
        change(expected);
        // The two names differ, and the file sizes vary with the tags, so both fields are taken
        // from the forged item. The others have to match.
        expected.fileName = forged->item.fileName;
        expected.fileSize = forged->item.fileSize;
        EXPECT_EQ(forged->item, expected);
        EXPECT_EQ(forged->droppedTexts, dropped);
    }
}

// The image library keeps one byte more of a text than the bound, never the whole text, however
// long the file says it is: the time and memory a forged text costs stop there.
TEST(FileHeaderReaderTest, theImageLibraryHoldsNoMoreOfATextThanTheBoundAndOneByte)
{
    TemporaryFolder folder;
    test::writeImage(folder / "long.tif", Exiv2::ImageType::tiff,
        {{"Exif.Photo.LensModel", std::string(std::size_t{16} << 20, 'L')}, {"Exif.Image.Model", "X-T5"}});

    // Makes sure the long text really is in the file. Had it been shortened on writing, the size
    // checked below would say nothing about reading.
    ASSERT_GT(std::filesystem::file_size(folder / "long.tif"), std::uintmax_t{16} << 20);

    // Opened with Exiv2 directly and not through FileHeaderReader, so that what is measured is the
    // library's own copy of the text.
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open((folder / "long.tif").string());
    image->readMetadata();

    const Exiv2::ExifData& exif = image->exifData();
    // The extra byte is what tells a text that was cut from one of exactly the permitted length,
    // which is kept.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Photo.LensModel"))->size(), StoredText::longest + 1);
    // The short text in the same file is not affected by the cut.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Model"))->toString(), "X-T5");
}

} // namespace
} // namespace corvel
