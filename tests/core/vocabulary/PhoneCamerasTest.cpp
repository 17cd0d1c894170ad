/*
 * Checks how a phone's lens name, focal length and model are turned into a camera role, and how
 * roles are written in labels and raw values. PhoneCameras::classify judges the lens alone,
 * classifyDevice first makes sure that the device is a phone with a usable lens name. The label
 * tests go both ways, from lens name to short label and from label back to its two parts.
 */
#include "vocabulary/PhoneCameras.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using enum PhoneCamera;
using std::nullopt;

struct RoleCase {
    std::string lens;
    std::optional<double> focalLength;
    std::string model;
    std::optional<PhoneCamera> expected;
};

void PrintTo(const RoleCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.lens) << ", " << testing::PrintToString(c.model);
}

class PhoneCamerasClassify : public testing::TestWithParam<RoleCase> { };

// classify takes the lens first and the model last, unlike classifyDevice, which starts with make
// and model.
TEST_P(PhoneCamerasClassify, GivesRole)
{
    const RoleCase& c = GetParam();
    EXPECT_EQ(PhoneCameras::classify(c.lens, c.focalLength, c.model), c.expected) << c.lens << " / " << c.model;
}

// Words in the lens name beat numbers: "Telephoto" decides even at 1mm. Next comes the number in
// the name, and the separate focal length serves only when the name has none, so "back camera 8mm"
// with 2.0 is telephoto. The limits depend on the model: 6mm is telephoto on iPhone 12 Pro but
// main on iPhone 12, and on iPhone 7 Plus 6.6 is telephoto while 6.66 is main. A name with neither
// front nor back has no role.
INSTANTIATE_TEST_SUITE_P(Examples, PhoneCamerasClassify,
    testing::Values(RoleCase{"iPhone 12 Pro front camera 4.2mm f/2.2", nullopt, "iPhone 12 Pro", front},
        RoleCase{"iPhone 12 Pro back triple camera 1.54mm f/2.4", nullopt, "iPhone 12 Pro", backUltraWide},
        RoleCase{"iPhone 12 Pro back triple camera 4.2mm f/1.6", nullopt, "iPhone 12 Pro", backMain},
        RoleCase{"iPhone 12 Pro back triple camera 6mm f/2", nullopt, "iPhone 12 Pro", backTelephoto},
        RoleCase{"iPhone 12 Pro back triple camera 6mm f/2", nullopt, "iPhone 12", backMain},
        RoleCase{"iPhone 15 Pro back triple camera 15.66mm f/2.8", nullopt, "iPhone 15 Pro", backTelephoto},
        RoleCase{"iPhone 7 Plus back dual camera 6.6mm f/2.8", nullopt, "iPhone 7 Plus", backTelephoto},
        RoleCase{"iPhone 7 Plus back dual camera 6.66mm f/2.8", nullopt, "iPhone 7 Plus", backMain},
        RoleCase{"iPhone XS back dual camera 6mm f/2.4", nullopt, "iPhone XS", backTelephoto},
        RoleCase{"Back Telephoto Camera 1mm", nullopt, "", backTelephoto},
        RoleCase{"back ultra wide camera 9mm", nullopt, "", backUltraWide},
        RoleCase{"Back Camera", 2.5, "", backUltraWide}, RoleCase{"Back Camera", nullopt, "", backMain},
        RoleCase{"back camera 8mm", 2.0, "", backTelephoto}, RoleCase{"Wide Camera", 4.0, "", nullopt},
        RoleCase{"back camera 0mm", 9.0, "", backMain}));

TEST(PhoneCameras, ClassifiesOnlyPhonesWithALens)
{
    // The word "back" in the lens name would suggest a role, but the device is not a phone.
    EXPECT_EQ(PhoneCameras::classifyDevice("Canon", "Canon EOS R5", "EF 50mm back", 50.0), nullopt);
    EXPECT_EQ(PhoneCameras::classifyDevice("Apple", "iPhone 12", nullopt, 4.2), nullopt);
    // A lens name of blanks counts as missing, and the focal length alone is not enough for a
    // role.
    EXPECT_EQ(PhoneCameras::classifyDevice("Apple", "iPhone 12", " \n", 4.2), nullopt);
    EXPECT_EQ(PhoneCameras::classifyDevice("Apple", "iPad Pro", "iPad Pro back camera 5.4mm", 5.4), nullopt);
    EXPECT_EQ(PhoneCameras::classifyDevice("Apple", "iPhone 12 Pro", " iPhone 12 Pro back triple camera 6mm f/2 ", 6.0),
        backTelephoto);
    // The name holds no number, so the 2.0 passed in decides.
    EXPECT_EQ(PhoneCameras::classifyDevice("Google", "Pixel 7", "Pixel back camera", 2.0), backUltraWide);
}

TEST(PhoneCameras, LensLabels)
{
    // The label is the device name before the role words, plus the short role. A lens outside the
    // iPhone and iPad pattern gives nullopt, as does "front-camera" with its hyphen.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"iPhone 12 Pro back triple camera 6mm f/2", "iPhone 12 Pro \u00B7 telephoto"},
        {"iPhone 11 front camera 2.71mm f/2.2", "iPhone 11 \u00B7 front"},
        {"iPad Pro (12.9-inch) back camera 5.4mm f/1.8", "iPad Pro (12.9-inch) \u00B7 main"},
        {"Galaxy back camera", nullopt}, {"iPhone 12 Pro front-camera", nullopt}};
    for (const auto& [lens, expected] : cases) {
        EXPECT_EQ(phoneLensLabel(lens), expected) << lens;
    }
}

TEST(PhoneCameras, SplitsLensLabels)
{
    using Split = std::optional<std::pair<std::string, std::string>>;
    // The outer braces build the optional, the inner ones the pair.
    EXPECT_EQ(splitPhoneLensLabel("iPhone 12 Pro \u00B7 telephoto"), (Split{{"iPhone 12 Pro", "telephoto"}}));
    // Split at the last separator, since the role stands at the end and the device name may
    // contain the separator itself.
    EXPECT_EQ(splitPhoneLensLabel("iPad A \u00B7 B \u00B7 main"), (Split{{"iPad A \u00B7 B", "main"}}));
    // The last part must be one of the role words exactly. This also keeps a camera key such as
    // the one below from passing as a lens label.
    EXPECT_EQ(splitPhoneLensLabel("iPhone 12 Pro \u00B7 tele"), nullopt);
    EXPECT_EQ(splitPhoneLensLabel("Nikon \u00B7 D850"), nullopt);
}

TEST(PhoneCameras, RawValuesAndLabels)
{
    EXPECT_EQ(PhoneCameras::fromRawValue("backMain"), backMain);
    EXPECT_EQ(PhoneCameras::fromRawValue("BackMain"), nullopt);
    // "main" is the word used in lens labels, not a raw value; the two sets of names are not
    // interchangeable.
    EXPECT_EQ(PhoneCameras::fromRawValue("main"), nullopt);
    EXPECT_EQ(PhoneCameras::label(backUltraWide), "Back ultra wide");
    EXPECT_EQ(PhoneCameras::roleWords().at(backUltraWide), "ultra wide");
}

} // namespace
} // namespace corvel
