#include "readers/ValueRanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace corvel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct RealCase {
    std::string name;
    std::function<std::optional<double>(std::optional<double>)> range;
    double value;
    bool kept;
};

TEST(ValueRangesTest, RealValuesAreKeptOnlyWithinTheirPhysicalLimits)
{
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
        {"20x9:06:01 12:34:56", false},
        {"    :  :     :  :  ", false},
        {" 2019:06:01 12:34:56", false},
        {"", false},
    };
    for (const auto& [text, real] : cases) {
        EXPECT_EQ(ValueRanges::dateTimeCharacters(text).has_value(), real) << text;
    }
    EXPECT_TRUE(ValueRanges::isDateTime(9999, 12, 31, 23, 59, 59));
    EXPECT_FALSE(ValueRanges::isDateTime(10000, 1, 1, 0, 0, 0));
    EXPECT_FALSE(ValueRanges::isDateTime(0, 1, 1, 0, 0, 0));
    EXPECT_FALSE(ValueRanges::isDateTime(-8108, 1, 1, 0, 0, 0));
}

} // namespace
} // namespace corvel
