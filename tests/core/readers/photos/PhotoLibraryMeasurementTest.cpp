/*
 * Checks the text of a measurement report made from a scripted photo library. The fixture holds
 * five assets and scripted header answers, each test asks for a report with its own sample size,
 * and the text is split into lines that are compared by position. Lines with a measured time are
 * checked by their beginning alone.
 */
#include "readers/photos/PhotoLibraryMeasurement.h"

#include <gtest/gtest.h>

#include <sstream>

#include "readers/photos/ScriptedPhotoLibrary.h"

namespace corvel {
namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

class PhotoLibraryMeasurementTest : public ::testing::Test {
protected:
    PhotoLibraryMeasurementTest()
    {
        for (const char* id : {"p0", "p1", "p2", "s0", "v0"}) {
            PhotoAsset asset;
            asset.id = id;
            library.assets.push_back(asset);
        }
        library.assets[0].latitude = 1.0;
        library.assets[0].longitude = 2.0;
        library.assets[3].flags = {PhotoAsset::Flag::screenshot};
        library.assets[4].kind = MediaKind::video;
        MediaItem header("p0", MediaKind::photo);
        header.modelRaw = "X100V";
        header.lens = "23mm";
        library.script.insert_or_assign("p0", PhotoLibrary::HeaderResult::header(header));
        library.script.insert_or_assign("p1", PhotoLibrary::HeaderResult::notLocal());
    }

    // The lookup would name a country for whatever item it gets, so the 1 in the report shows that
    // assets without a position gain no country.
    std::string report(std::int64_t sampleSize)
    {
        return PhotoLibraryMeasurement::report(library, sampleSize, [](MediaItem& item) { item.countryName = "Here"; });
    }

    test::ScriptedPhotoLibrary library;
};

TEST_F(PhotoLibraryMeasurementTest, ReportsCountsSampleAndProjection)
{
    const std::vector<std::string> report = lines(this->report(2));

    ASSERT_EQ(report.size(), 9u);
    EXPECT_EQ(report[0], "access: full");
    EXPECT_EQ(report[1], "assets: 5 (photos 3, screenshots 1, videos 1)");
    EXPECT_EQ(report[2], "with location: 1, with a country after lookup: 1");
    // rfind with position 0 can match at the start alone, so this is a starts-with test; the
    // durations that follow differ from run to run.
    EXPECT_EQ(report[3].rfind("pass one: fetch ", 0), 0u);
    EXPECT_EQ(report[4].rfind("header sample: 2 photos in ", 0), 0u);
    EXPECT_EQ(report[5], "  original on this computer: 1, in iCloud only: 1, failed: 0");
    EXPECT_EQ(report[6], "  of those read: camera 1, lens 1, focal length 0");
    EXPECT_EQ(report[7].rfind("projected full header pass for 3 photos: ", 0), 0u);
    // One of the two sampled photos is here, so three photos project to 3 * 1 / 2 = 1.5, given as
    // 1.
    EXPECT_EQ(report[8], "projected originals on this computer: about 1");
    EXPECT_EQ(library.headerCalls, (std::vector<std::vector<std::string>>{{"p0", "p1"}}));
}

TEST_F(PhotoLibraryMeasurementTest, AnEmptySampleProjectsNothing)
{
    library.accessState = PhotoLibrary::Access::denied;
    const std::vector<std::string> report = lines(this->report(0));

    // A sample of zero gives no share to scale up, so the two projection lines are left out: 9 - 2
    // = 7.
    ASSERT_EQ(report.size(), 7u);
    EXPECT_EQ(report[0], "access: denied");
    EXPECT_EQ(report[4].rfind("header sample: 0 photos in ", 0), 0u);
    EXPECT_TRUE(library.headerCalls.empty());
}

} // namespace
} // namespace corvel
