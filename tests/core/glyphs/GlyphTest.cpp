/*
 * Checks the built-in glyphs as data and the rules that choose one for a device or a lens. Every
 * glyph's path goes through the SVG parser, so a bad path fails here before anything draws it.
 * Names are compared as text in both directions, since devices and glyphs are matched by their raw
 * values.
 */
#include "glyphs/Glyph.h"
#include "glyphs/SVGPath.h"

#include <gtest/gtest.h>

#include <string>

namespace corvel {
namespace {

TEST(Glyph, EveryPathParsesIntoItsViewBox)
{
    for (const Glyph glyph : Glyphs::allCases()) {
        SCOPED_TRACE(std::string(Glyphs::rawValue(glyph)));
        const auto segments = SVGPath::parse(Glyphs::pathData(glyph));
        // Has to be an ASSERT: front() on an empty list would be undefined.
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments.front().kind(), GlyphSegment::Kind::move);
        const double box = Glyphs::viewBox(glyph);
        for (const GlyphSegment& segment : segments) {
            for (const GlyphPoint& p : segment.points()) {
                // Control points are included. A cubic stays within the hull of its points, so if
                // these are inside the box the whole curve is.
                EXPECT_TRUE(p.x >= 0 && p.x <= box && p.y >= 0 && p.y <= box) << p.x << ", " << p.y;
            }
        }
    }
}

TEST(Glyph, RawValuesAndViewBoxes)
{
    EXPECT_EQ(Glyphs::rawValue(Glyph::phoneModern), "phoneModern");
    for (const Glyph glyph : Glyphs::allCases()) {
        EXPECT_EQ(Glyphs::fromRawValue(Glyphs::rawValue(glyph)), glyph);
    }
    // Lookup is case-sensitive, and "tablet" below names a device class but no glyph.
    EXPECT_EQ(Glyphs::fromRawValue("PhoneModern"), std::nullopt);
    EXPECT_EQ(Glyphs::fromRawValue("tablet"), std::nullopt);
    EXPECT_EQ(Glyphs::viewBox(Glyph::add), 44);
    EXPECT_EQ(Glyphs::viewBox(Glyph::crosshair), 44);
    EXPECT_EQ(Glyphs::viewBox(Glyph::lock), 24);
}

TEST(Glyph, OfDeviceClass)
{
    for (const DeviceClass deviceClass : DeviceClasses::allCases()) {
        const Glyph glyph = Glyphs::forDeviceClass(deviceClass);
        // Tablets are the one class without a glyph of their own. Each other class must share its
        // raw value with a glyph, so renaming either side breaks this.
        if (deviceClass == DeviceClass::tablet) {
            EXPECT_EQ(glyph, Glyph::phoneModern);
        } else {
            EXPECT_EQ(Glyphs::rawValue(glyph), DeviceClasses::rawValue(deviceClass));
        }
    }
}

struct LensCase {
    std::optional<std::string> text;
    bool isPhone;
    std::optional<Glyph> expected;
};

class GlyphLens : public testing::TestWithParam<LensCase> { };

TEST_P(GlyphLens, ChoosesByFocalRangeOrLength)
{
    const LensCase& c = GetParam();
    // The view points into the parameter's string, which outlives the call.
    EXPECT_EQ(Glyphs::lens(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt, c.isPhone), c.expected);
}

// Blank text gives no glyph even for a phone. Ranges: 70-200 and 100-135 are telephoto, 24-70 and
// 18-55.5 zoom. Single lengths: 14 and 20 are wide, 50 prime, 135 telephoto. Text without a length
// falls back to prime.
INSTANTIATE_TEST_SUITE_P(Texts, GlyphLens,
    testing::Values(LensCase{std::nullopt, false, std::nullopt}, LensCase{"  ", false, std::nullopt},
        LensCase{" \n", true, std::nullopt}, LensCase{"iPhone 15 Pro back camera", true, Glyph::phoneLens},
        LensCase{"70-200mm f/2.8", false, Glyph::telephoto}, LensCase{"24-70 MM", false, Glyph::zoom},
        LensCase{"EF100-135mm", false, Glyph::telephoto}, LensCase{"18-55.5mm", false, Glyph::zoom},
        LensCase{"14mm", false, Glyph::wide}, LensCase{"20 mm", false, Glyph::wide},
        LensCase{"135mm", false, Glyph::telephoto}, LensCase{"50mm", false, Glyph::prime},
        LensCase{"Macro lens", false, Glyph::prime}));

// The maker must match "Apple" exactly, and even then a class without a symbol gives nothing.
TEST(Glyph, SystemSymbolOnlyForApplesPhonesAndTablets)
{
    EXPECT_EQ(Glyphs::symbolName(DeviceClass::tablet, "Apple"), "ipad");
    EXPECT_EQ(Glyphs::symbolName(DeviceClass::phoneModern, "Apple"), "iphone");
    EXPECT_EQ(Glyphs::symbolName(DeviceClass::phoneHomeButton, "Apple"), "iphone.homebutton");
    EXPECT_EQ(Glyphs::symbolName(DeviceClass::tablet, "apple"), std::nullopt);
    EXPECT_EQ(Glyphs::symbolName(DeviceClass::tablet, std::nullopt), std::nullopt);
    EXPECT_EQ(Glyphs::symbolName(DeviceClass::phoneClassic, "Apple"), std::nullopt);
    EXPECT_EQ(Glyphs::symbolName(DeviceClass::dslr, "Apple"), std::nullopt);
}

} // namespace
} // namespace corvel
