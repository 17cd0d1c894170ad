/*
 * Checks the sorting of cameras into device classes, from a raw make and model or from a finished
 * camera key, and the names attached to the classes. The table gives neighbouring models that
 * differ by little, because the first matching rule decides and a change of order shows up there.
 * Further tests cover labels, raw values and use from several threads at once.
 */
#include "vocabulary/DeviceClasses.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvel {
namespace {

using enum DeviceClass;
using std::nullopt;

struct ClassCase {
    OptionalText make;
    OptionalText model;
    DeviceClass expected;
};

// Marks a missing text as (none), while an empty one prints as a pair of quotes.
std::string shown(OptionalText text)
{
    return text ? testing::PrintToString(std::string(*text)) : "(none)";
}

void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << shown(c.make) << ", " << shown(c.model);
}

class DeviceClassesClassify : public testing::TestWithParam<ClassCase> { };

TEST_P(DeviceClassesClassify, GivesTheClassOfTheFirstMatchingRule)
{
    const ClassCase& c = GetParam();
    EXPECT_EQ(DeviceClasses::classify(c.make, c.model), c.expected)
        << c.make.value_or("(none)") << " / " << c.model.value_or("(none)");
}

// Narrow patterns have to win over wide ones: ILCE-6400 is rangefinder while ILCE-7M3 is
// mirrorless, and DSC-RX10M4 is superzoom although its name starts like that of the compact
// DSC-RX100M7. Case does not matter (g8341). A missing make is filled in from the model for iPhone
// 12. A known maker alone is not enough: GoPro with the model "---" has no usable model and gives
// unknown.
INSTANTIATE_TEST_SUITE_P(Examples, DeviceClassesClassify,
    testing::Values(ClassCase{"NIKON CORPORATION", "NIKON D850", dslr},
        ClassCase{"NIKON CORPORATION", "NIKON Z 6_2", mirrorless}, ClassCase{"NIKON", "COOLPIX P1000", compact},
        ClassCase{"Canon", "Canon EOS R5", mirrorless}, ClassCase{"Canon", "Canon EOS 5D Mark IV", dslr},
        ClassCase{"Canon", "Canon PowerShot SX70 HS", superzoom}, ClassCase{"SONY", "ILCE-6400", rangefinder},
        ClassCase{"SONY", "ILCE-7M3", mirrorless}, ClassCase{"SONY", "DSC-RX10M4", superzoom},
        ClassCase{"SONY", "DSC-RX100M7", compact}, ClassCase{"Sony", "G8341", phoneModern},
        ClassCase{"Sony", "g8341", phoneModern}, ClassCase{"Apple", "iPhone 8", phoneHomeButton},
        ClassCase{"Apple", "iPhone 6s Plus", phoneHomeButton},
        ClassCase{"Apple", "iPhone SE (3rd generation)", phoneHomeButton},
        ClassCase{"Apple", "iPhone 15 Pro", phoneModern}, ClassCase{"Apple", "iPhone X", phoneModern},
        ClassCase{"Apple", "iPad Pro", tablet}, ClassCase{nullopt, "iPhone 12", phoneModern},
        ClassCase{"Nokia", "Lumia 1020", phoneModern}, ClassCase{"Nokia", "N95", phoneClassic},
        ClassCase{"OLYMPUS IMAGING CORP.", "SP-560UZ", superzoom},
        ClassCase{"OLYMPUS IMAGING CORP.", "E-M10", mirrorless}, ClassCase{"OLYMPUS IMAGING CORP.", "E-520", dslr},
        ClassCase{"OLYMPUS IMAGING CORP.", "mju 720SW", compact}, ClassCase{"FUJIFILM", "X100V", rangefinder},
        ClassCase{"FUJIFILM", "X-T4", mirrorless}, ClassCase{"FUJIFILM", "X30", compact},
        ClassCase{"DJI", "FC3582", drone}, ClassCase{"DJI", "OT110", actionCamera},
        ClassCase{"GoPro", "HERO11 Black", actionCamera}, ClassCase{"OM Digital Solutions", "OM-1", unknown},
        ClassCase{"SIGMA", "fp", unknown}, ClassCase{"ACME", "Z1", unknown}, ClassCase{nullopt, nullopt, unknown},
        ClassCase{"GoPro", "---", unknown}));

TEST(DeviceClasses, ClassifiesCameraKeys)
{
    // The key is split back into brand and model before the rules apply, so it gives the same
    // class as the raw pair NIKON CORPORATION and NIKON D850.
    EXPECT_EQ(DeviceClasses::classifyCameraKey("Nikon \u00B7 D850"), dslr);
    EXPECT_EQ(DeviceClasses::classifyCameraKey("iPhone 12"), phoneModern);
    // Without its brand the model matches no rule, although FUJIFILM with X100V is rangefinder.
    EXPECT_EQ(DeviceClasses::classifyCameraKey("X100V"), unknown);
}

TEST(DeviceClasses, LabelsAndPhonesAndRawValues)
{
    EXPECT_EQ(DeviceClasses::label(rangefinder), "rangefinder style");
    EXPECT_EQ(DeviceClasses::label(phoneClassic), "phone");
    EXPECT_EQ(DeviceClasses::label(unknown), "camera");
    EXPECT_TRUE(DeviceClasses::isPhone(phoneHomeButton));
    // Tablets are kept apart from phones, which is why corvel_is_phone gives 0 for an iPad.
    EXPECT_FALSE(DeviceClasses::isPhone(tablet));
    // Round trip over the listed classes: two classes sharing a raw value would fail here, as one
    // of them would come back as the other.
    for (const DeviceClass deviceClass : DeviceClasses::allCases()) {
        EXPECT_EQ(DeviceClasses::fromRawValue(DeviceClasses::rawValue(deviceClass)), deviceClass);
    }
    EXPECT_EQ(DeviceClasses::rawValue(actionCamera), "actionCamera");
    // Raw values are matched with their exact case.
    EXPECT_EQ(DeviceClasses::fromRawValue("ActionCamera"), nullopt);
}

// Nothing is classified before the threads start, so when this test runs in a fresh process the
// first use of the rules happens inside them.
TEST(DeviceClasses, RulesBuiltOnceFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // Sized in advance, so no thread causes a reallocation and each writes a separate element
    // without a lock.
    std::vector<DeviceClass> results(8);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value because the loop changes i while earlier threads may
        // still be running.
        threads.emplace_back([&results, i] { results[i] = DeviceClasses::classify("SONY", "ILCE-6400"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const DeviceClass result : results) {
        EXPECT_EQ(result, rangefinder);
    }
}

} // namespace
} // namespace corvel
