/*
 * Checks which metadata comes out of HEIC and CR3 files, whole, damaged or forged. The fixtures
 * are byte strings put together from boxes, handed to FileHeaderReader as a file or as bytes in
 * memory, and the resulting item is compared field by field. Two tests read the same content with
 * and without a trailing box that exiv2 refuses, so both routes must give the same answers. The
 * others pin down where the image size comes from, and what happens when the data is cut short,
 * flooded with boxes or has no usable Exif block.
 */
#include "readers/BmffExifReader.h"

#include <gtest/gtest.h>

#include "readers/BmffLayout.h"
#include "readers/FileHeaderReader.h"
#include "support/CameraFileFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

using test::TemporaryFolder;

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A box that exiv2's parser follows and refuses, being larger than the box around it; other readers
// never look inside it.
std::string refusedBox()
{
    // The inner header claims 4096 bytes, but the box around it ends right after that 8-byte
    // header.
    return test::box("uuid", test::canonUuid + test::bigEndian(4096, 4) + "CMT1");
}

TEST(BmffExifReaderTest, aHeicWhoseBoxesExiv2RefusesIsReadThroughLibheif)
{
    if (!test::canEncodeHeic()) {
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the fixture";
    }
    const std::string heic = test::heicBytes({{"Exif.Image.Make", "Apple"}, {"Exif.Image.Model", "iPhone 15 Pro"},
        {"Exif.Photo.FNumber", "178/100"}, {"Exif.Photo.DateTimeOriginal", "2024:03:09 07:05:01"}});
    TemporaryFolder folder;

    for (const std::string& bytes : {heic, heic + refusedBox()}) {
        test::writeFile(folder / "IMG_0001.HEIC", bytes);
        const auto item = FileHeaderReader::readFile(folder / "IMG_0001.HEIC", "IMG_0001.HEIC");
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->modelRaw, "iPhone 15 Pro");
        // The tag holds the fraction 178/100, which must come out divided, as 1.78.
        EXPECT_EQ(item->aperture, 1.78);
        EXPECT_EQ(item->captureDate, "2024-03-09T07:05:01");
        // No tag above gives a size, so 64 by 48 has to come from the image itself.
        EXPECT_EQ(item->width, 64);
        EXPECT_EQ(item->height, 48);
        // The name "asset" has no extension, so the format can only be told from the bytes.
        EXPECT_EQ(FileHeaderReader::readData(bytesOf(bytes), "asset")->fileFormat, "HEIC");
    }
}

TEST(BmffExifReaderTest, aCr3WhoseBoxesExiv2RefusesIsReadFromItsCmtBoxes)
{
    const std::string cr3 = test::cr3Bytes({{"Exif.Image.Make", "Canon"}, {"Exif.Image.Model", "Canon EOS R6"}},
        {{"Exif.Photo.FNumber", "4/1"}, {"Exif.Photo.ISOSpeedRatings", "800"},
            {"Exif.Photo.DateTimeOriginal", "2023:05:06 07:08:09"}, {"Exif.Photo.LensModel", "RF24-105mm F4 L IS USM"}},
        {{"Exif.GPSInfo.GPSLatitudeRef", "S"}, {"Exif.GPSInfo.GPSLatitude", "33/1 52/1 0/1"},
            {"Exif.GPSInfo.GPSLongitudeRef", "E"}, {"Exif.GPSInfo.GPSLongitude", "151/1 12/1 0/1"}},
        test::box("THMB", std::string(4, '\0')));
    TemporaryFolder folder;
    test::writeFile(folder / "IMG_0001.CR3", cr3);

    const auto item = FileHeaderReader::readFile(folder / "IMG_0001.CR3", "IMG_0001.CR3");

    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->makeRaw, "Canon");
    EXPECT_EQ(item->modelRaw, "Canon EOS R6");
    EXPECT_EQ(item->lens, "RF24-105mm F4 L IS USM");
    EXPECT_EQ(item->aperture, 4.0);
    EXPECT_EQ(item->iso, 800);
    EXPECT_EQ(item->captureDate, "2023-05-06T07:08:09");
    // South makes the latitude negative: 33 degrees and 52 minutes give -(33 + 52/60), about
    // -33.867. East stays positive: 151 degrees and 12 minutes give 151.2. A missing coordinate
    // becomes 0 here and fails the comparison, where dereferencing an empty optional would be
    // undefined.
    EXPECT_NEAR(item->latitude.value_or(0), -(33 + 52.0 / 60), 1e-9);
    EXPECT_NEAR(item->longitude.value_or(0), 151.2, 1e-9);
    EXPECT_EQ(FileHeaderReader::readData(bytesOf(cr3), "asset")->fileFormat, "CR3");
}

// Joins width and height so that one comparison covers both. An item with only one of them counts
// as having no size.
std::optional<PixelSize> sizeOf(const MediaItem& item)
{
    if (!item.width || !item.height) {
        return std::nullopt;
    }
    return PixelSize{*item.width, *item.height};
}

// The 6000 by 4000 given here differs on purpose from the image sizes passed beside these tags, so
// a test can tell which source won.
const std::vector<test::Tag> phoneTags{{"Exif.Image.Make", "Apple"}, {"Exif.Image.Model", "iPhone 15 Pro"},
    {"Exif.Photo.PixelXDimension", "6000"}, {"Exif.Photo.PixelYDimension", "4000"},
    {"Exif.Photo.DateTimeOriginal", "2024:03:09 07:05:01"}};

// A CR3's tracks hold the full-size JPEG, a small JPEG, the raw data and timed metadata; the raw
// track's size takes in the sensor's masked borders. The image's size is the one its directories
// give, as exiftool reads it, then its first track's.
TEST(BmffExifReaderTest, aCr3TakesTheImagesSizeNotTheRawTracks)
{
    // The raw track is the largest, 6288 by 4056, so a reader that picked the largest track would
    // fail the "first track" case.
    const std::string canonTracks
        = test::trackBox(6000, 4000) + test::trackBox(1624, 1080) + test::trackBox(6288, 4056) + test::trackBox(0, 0);
    // The first track with a size is the raw one here, so 6000 by 4000 can only be right if a
    // directory was asked before the tracks.
    const std::string rawFirst = test::trackBox(0, 0) + test::trackBox(6288, 4056) + test::trackBox(6000, 4000);
    const test::Tag model{"Exif.Image.Model", "Canon EOS R6"};
    struct Case {
        std::string name;
        std::vector<test::Tag> ifd0;
        std::vector<test::Tag> exif;
        std::string tracks;
        std::optional<PixelSize> size;
    };
    // The cases go down the order of sources, each taking one away. The first gives the two
    // directories different sizes, 6000 by 4000 and 5000 by 3000, to show that the first directory
    // wins. "First track" keeps an Exif directory that holds no size, and "nothing" drops the
    // tracks as well, which must leave the size empty instead of zero.
    const Case cases[] = {
        {"first directory", {model, {"Exif.Image.ImageWidth", "6000"}, {"Exif.Image.ImageLength", "4000"}},
            {{"Exif.Photo.PixelXDimension", "5000"}, {"Exif.Photo.PixelYDimension", "3000"}}, canonTracks,
            PixelSize{6000, 4000}},
        {"first directory before a raw track",
            {model, {"Exif.Image.ImageWidth", "6000"}, {"Exif.Image.ImageLength", "4000"}}, {}, rawFirst,
            PixelSize{6000, 4000}},
        {"Exif directory", {model}, {{"Exif.Photo.PixelXDimension", "6000"}, {"Exif.Photo.PixelYDimension", "4000"}},
            rawFirst, PixelSize{6000, 4000}},
        {"first track", {model}, {{"Exif.Photo.FNumber", "4/1"}}, canonTracks, PixelSize{6000, 4000}},
        {"nothing", {model}, {{"Exif.Photo.FNumber", "4/1"}}, {}, std::nullopt},
    };
    // Read by exiv2, and around it when it refuses the boxes.
    for (const std::string& trailer : {std::string(), refusedBox()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (trailer.empty() ? "" : ", refused by exiv2"));
            const auto item
                = FileHeaderReader::readData(bytesOf(test::cr3Bytes(c.ifd0, c.exif, {}, trailer, c.tracks)), "asset");
            ASSERT_TRUE(item.has_value());
            EXPECT_EQ(item->modelRaw, "Canon EOS R6");
            EXPECT_EQ(sizeOf(*item), c.size);
        }
    }
}

TEST(BmffExifReaderTest, aHeicTakesItsSizeFromItsPrimaryImageOverItsExif)
{
    // The tags claim 6000 by 4000 while the image is 300 by 200, and the image must win.
    const auto item = FileHeaderReader::readData(bytesOf(test::heifBytes(300, 200, phoneTags)), "asset");

    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(sizeOf(*item), (PixelSize{300, 200}));
}

TEST(BmffExifReaderTest, aHeicCutShortAfterItsMetadataIsReadUpToWhereItEnds)
{
    // The tags say 6000 by 4000 here too, so 4032 by 3024 shows that the image's own size survived
    // the cut.
    TemporaryFolder folder;
    test::writeFile(folder / "IMG_0002.HEIC", test::heifBytes(4032, 3024, phoneTags, 200000, 150000));

    const auto item = FileHeaderReader::readFile(folder / "IMG_0002.HEIC", "IMG_0002.HEIC");

    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(item->captureDate, "2024-03-09T07:05:01");
    EXPECT_EQ(sizeOf(*item), (PixelSize{4032, 3024}));
    EXPECT_EQ(item->fileFormat, "HEIC");
}

// Files of millions of empty boxes, forged to keep a box parser busy: those are read from what the
// walk found before its limit, or refused, and never walked to their end.
TEST(BmffExifReaderTest, aFloodOfBoxesIsReadUpToTheLimitOrRefused)
{
    std::string flood;
    // The loop includes the limit itself, so the flood holds one box more than a walk may count.
    for (int box = 0; box <= BmffLayout::largestBoxCount; ++box) {
        flood += test::box("free", "");
    }
    const std::string heicFtyp = test::box("ftyp", "heic" + test::bigEndian(0, 4) + "mif1heic");
    const std::string cr3Ftyp = test::box("ftyp", "crx " + test::bigEndian(1, 4) + "crx isom");

    // The useful boxes come before the flood, so reaching the limit must not throw away what was
    // already found.
    const auto afterMetadata = FileHeaderReader::readData(bytesOf(test::heifBytes(300, 200, phoneTags) + flood), "a");
    ASSERT_TRUE(afterMetadata.has_value());
    EXPECT_EQ(afterMetadata->modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(sizeOf(*afterMetadata), (PixelSize{300, 200}));

    // An item table of thousands of items, each of a thousand extents that take no bytes at all.
    std::string locations = test::bigEndian(0, 1) + test::bigEndian(0, 1) + test::bigEndian(65535, 2);
    // At 8 bytes an item, the table takes 524,280 bytes but announces 65535 * 1024 = 67,107,840
    // extents, so the work it asks for is out of proportion to its size.
    for (int item = 0; item < 65535; ++item) {
        // The fields are the item's id, its construction method, its data reference and its extent
        // count. No offsets or lengths follow, as the table's header sets the width of those to
        // zero.
        locations += test::bigEndian(1, 2) + test::bigEndian(0, 2) + test::bigEndian(0, 2) + test::bigEndian(1024, 2);
    }
    // The Exif item has id 2, while every entry of the table is for id 1, so a search for it by id
    // finds no match that would end it early.
    const std::string emptyExtents
        = heicFtyp
          + test::fullBox("meta", 0,
              test::fullBox("pitm", 0, test::bigEndian(1, 2))
                  + test::fullBox("iinf", 0,
                      test::bigEndian(1, 2)
                          + test::fullBox("infe", 2, test::bigEndian(2, 2) + test::bigEndian(0, 2) + "Exif" + '\0'))
                  + test::fullBox("iloc", 1, locations));

    const auto withoutExtents = FileHeaderReader::readData(bytesOf(emptyExtents), "asset");
    // Both outcomes pass: no item at all, or one without a make.
    EXPECT_FALSE(withoutExtents && withoutExtents->makeRaw) << "the table is given up, not walked to its end";

    // The same flood is placed at each depth a walk goes down to: the top level, the HEIC "meta"
    // box, the CR3 "moov" box and the Canon box inside it. No metadata comes before it, so nothing
    // is left to return.
    const std::string refused[] = {
        heicFtyp + flood,
        heicFtyp + test::fullBox("meta", 0, flood),
        cr3Ftyp + test::box("moov", flood),
        cr3Ftyp + test::box("moov", test::box("uuid", test::canonUuid + flood)),
    };
    for (const std::string& bytes : refused) {
        EXPECT_FALSE(FileHeaderReader::readData(bytesOf(bytes), "asset").has_value());
    }
}

TEST(BmffExifReaderTest, aDamagedFileWithoutAnExifBlockStaysUnreadable)
{
    TemporaryFolder folder;
    const std::string ftyp = test::box("ftyp", "crx " + test::bigEndian(1, 4) + "crx isom");
    // The middle case does have a CMT1 box of a proper size, but its content is not a TIFF block:
    // finding the box is not enough to make the file readable.
    const std::string cases[] = {
        ftyp + test::box("moov", refusedBox()),
        ftyp + test::box("moov", test::box("uuid", test::canonUuid + test::box("CMT1", "not a TIFF block")))
            + refusedBox(),
        test::box("ftyp", "heic" + test::bigEndian(0, 4) + "mif1heic") + refusedBox(),
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(FileHeaderReader::readData(bytesOf(bytes), "asset").has_value());
    }
}

} // namespace
} // namespace corvel
