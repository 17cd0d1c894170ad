/*
 * Writes small camera files with known tags, reads them through FileHeaderReader and compares the
 * item's width and height with the size of the full picture, not that of a thumbnail, preview or
 * whole sensor. The overflow test also asks RawImageSize directly, because an item does not show a
 * size that is out of range.
 */
#include "readers/RawImageSize.h"

#include <gtest/gtest.h>

#include "readers/FileHeaderReader.h"
#include "support/CameraFileFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

using test::Tag;
using test::TemporaryFolder;

// One missing side gives nullopt as well, so a half-known size cannot pass for a match.
std::optional<PixelSize> sizeOf(const MediaItem& item)
{
    if (!item.width || !item.height) {
        return std::nullopt;
    }
    return PixelSize{*item.width, *item.height};
}

TEST(RawImageSizeTest, aTiffBasedRawGivesTheSizeOfItsLargestFullImage)
{
    // In TIFF, a NewSubfileType of 0 marks a full image and 1 a reduced one, so the 1620 x 1080
    // image is a preview to pass over.
    const std::vector<Tag> fullInFirstSubImage{{"Exif.SubImage1.NewSubfileType", "0"},
        {"Exif.SubImage1.ImageWidth", "6000"}, {"Exif.SubImage1.ImageLength", "4000"},
        {"Exif.SubImage2.NewSubfileType", "1"}, {"Exif.SubImage2.ImageWidth", "1620"},
        {"Exif.SubImage2.ImageLength", "1080"}};
    // The larger image comes second, so taking the first full one would give 640 x 480.
    const std::vector<Tag> twoFullImages{{"Exif.SubImage1.NewSubfileType", "0"}, {"Exif.SubImage1.ImageWidth", "640"},
        {"Exif.SubImage1.ImageLength", "480"}, {"Exif.SubImage2.NewSubfileType", "0"},
        {"Exif.SubImage2.ImageWidth", "8288"}, {"Exif.SubImage2.ImageLength", "5520"}};
    struct Case {
        const char* name;
        std::optional<std::uint32_t> firstSubfileType;
        std::vector<Tag> subImages;
        PixelSize expected;
    };
    const Case cases[] = {
        // A thumbnail in IFD0 that does not say it is one.
        {"unmarked-thumbnail.dng", 0, fullInFirstSubImage, {6000, 4000}},
        {"marked-thumbnail.nef", 1, fullInFirstSubImage, {6000, 4000}},
        {"no-type.dng", std::nullopt, fullInFirstSubImage, {6000, 4000}},
        {"largest-wins.nef", 1, twoFullImages, {8288, 5520}},
        {"plain.tif", std::nullopt, {}, {160, 106}},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // IFD0 is 160 x 106 in each case. Where it is not marked as reduced it competes with the
        // sub-images and loses; in plain.tif it has no rival and is the answer.
        test::writeTiffWithSubImages(folder / c.name, c.firstSubfileType, 160, 106, c.subImages);
        const auto item = FileHeaderReader::readFile(folder / c.name, c.name);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(sizeOf(*item), c.expected);
    }
}

// Sides of 2^32 - 1 pixels, the most a TIFF directory can claim, multiply past any signed 64-bit
// integer: the larger image is still told apart, and the item keeps no such size.
TEST(RawImageSizeTest, imagesClaimingTheLargestSidesATiffHoldsAreComparedWithoutOverflow)
{
    constexpr std::uint32_t most = 4294967295;
    // The type is set to the 32-bit LONG because a TIFF SHORT ends at 65535.
    const std::vector<Tag> subImage{{"Exif.SubImage1.NewSubfileType", "0"},
        {"Exif.SubImage1.ImageWidth", std::to_string(most), Exiv2::unsignedLong},
        {"Exif.SubImage1.ImageLength", std::to_string(most), Exiv2::unsignedLong}};
    // IFD0's width and height, beside the SubIFD's largest.
    const std::pair<std::uint32_t, std::uint32_t> firstImages[] = {{most, most}, {most, most - 1}, {6000, 4000}};
    TemporaryFolder folder;
    // The pairs give a tie, a difference of one row and an ordinary image. In wrapping signed
    // arithmetic the largest area would come out as -8589934591 and lose to 6000 x 4000 =
    // 24,000,000.
    for (const auto& [width, height] : firstImages) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        test::writeTiffWithSubImages(folder / "forged.dng", std::nullopt, width, height, subImage);
        // Opening a file with Exiv2 does not load its tags, so readMetadata must run before
        // RawImageSize looks at the image.
        const auto image = Exiv2::ImageFactory::open((folder / "forged.dng").string());
        image->readMetadata();

        EXPECT_EQ(RawImageSize::of(*image), (PixelSize{most, most}));
        const auto item = FileHeaderReader::readFile(folder / "forged.dng", "forged.dng");
        ASSERT_TRUE(item.has_value());
        EXPECT_FALSE(item->width.has_value());
    }
}

TEST(RawImageSizeTest, aRafGivesItsCroppedRawSizeNotItsPreviewSize)
{
    TemporaryFolder folder;
    // Three sizes compete: 1920 x 1280 in these tags, 6384 x 4182 for the raw data and 6240 x 4160
    // for its crop. The model still has to come from these tags.
    const std::vector<Tag> preview{{"Exif.Image.Make", "FUJIFILM"}, {"Exif.Image.Model", "X-T3"},
        {"Exif.Photo.PixelXDimension", "1920"}, {"Exif.Photo.PixelYDimension", "1280"}};
    test::writeFile(folder / "DSCF0001.RAF", test::rafBytes(preview, 6384, 4182, 6240, 4160));

    const auto item = FileHeaderReader::readFile(folder / "DSCF0001.RAF", "DSCF0001.RAF");

    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->modelRaw, "X-T3");
    EXPECT_EQ(sizeOf(*item), (PixelSize{6240, 4160}));
}

TEST(RawImageSizeTest, anRw2GivesTheImageWithinItsSensorsBorders)
{
    TemporaryFolder folder;
    // After the sensor's width and height come the top, left, bottom and right borders: 3684 - 36
    // = 3648 wide and 2744 - 8 = 2736 high.
    test::writeFile(folder / "P1000001.RW2", test::rw2Bytes(3724, 2754, 8, 36, 2744, 3684));
    // Top and bottom are both 8, which leaves a height of 0, so the sensor's full size stands.
    test::writeFile(folder / "P1000002.RW2", test::rw2Bytes(3724, 2754, 8, 36, 8, 3684));

    const auto cropped = FileHeaderReader::readFile(folder / "P1000001.RW2", "P1000001.RW2");
    const auto withoutBorders = FileHeaderReader::readFile(folder / "P1000002.RW2", "P1000002.RW2");

    ASSERT_TRUE(cropped.has_value());
    EXPECT_EQ(sizeOf(*cropped), (PixelSize{3648, 2736}));
    ASSERT_TRUE(withoutBorders.has_value());
    EXPECT_EQ(sizeOf(*withoutBorders), (PixelSize{3724, 2754})) << "borders that enclose nothing are not taken";
}

TEST(RawImageSizeTest, otherFormatsKeepTheirOwnSize)
{
    TemporaryFolder folder;
    // Tags of a raw converter's full image copied into a JPEG say nothing about the JPEG itself.
    test::writeImage(folder / "export.jpg", Exiv2::ImageType::jpeg,
        {{"Exif.Image.ImageWidth", "6000"}, {"Exif.Image.ImageLength", "4000"}});

    const auto item = FileHeaderReader::readFile(folder / "export.jpg", "export.jpg");

    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(sizeOf(*item), (PixelSize{1, 1}));
}

} // namespace
} // namespace corvel
