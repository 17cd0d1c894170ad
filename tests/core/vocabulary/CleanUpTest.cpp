/*
 * Checks how CleanUp turns raw make and model texts into a brand, a cleaned model and a camera
 * key, and how a key is split again. The table runs the same pair through all three functions, so
 * their results are seen to agree. The separate tests cover upper-casing that changes a word's
 * length, keys with several separators, embedded NULs and very long texts.
 */
#include "vocabulary/CleanUp.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using std::nullopt;

// nullopt as input means the field is missing; nullopt as expectation means the function finds
// nothing usable. The key is expected exactly when a cleaned model is: without a brand it is the
// model alone.
struct CameraCase {
    OptionalText make;
    OptionalText model;
    std::optional<std::string> brand;
    std::optional<std::string> cleaned;
    std::optional<std::string> key;
};

// Quotes and escapes a present text, so that a missing field, an empty one and one of blanks can
// be told apart in the test output.
std::string shown(OptionalText text)
{
    return text ? testing::PrintToString(std::string(*text)) : "(none)";
}

void PrintTo(const CameraCase& c, std::ostream* os)
{
    *os << shown(c.make) << ", " << shown(c.model);
}

class CleanUpCameras : public testing::TestWithParam<CameraCase> { };

TEST_P(CleanUpCameras, BrandModelAndKey)
{
    const CameraCase& c = GetParam();
    EXPECT_EQ(CleanUp::brand(c.make, c.model), c.brand);
    EXPECT_EQ(CleanUp::model(c.make, c.model), c.cleaned);
    EXPECT_EQ(CleanUp::cameraKey(c.make, c.model), c.key);
}

// A known maker's name may be followed by a digit or underscore (CANON2, CANON_INC) but not by a
// further letter: SONYX becomes Sonyx. Unknown makers lose company words and are re-cased, yet INC
// alone stays, as nothing would be left. The maker's word is cut from the model once, so "Nikon
// Nikon D3" keeps "Nikon D3", and a model that is only that word is kept. Models without an ASCII
// letter or digit, or with an inner tab, give none and therefore no key.
INSTANTIATE_TEST_SUITE_P(Examples, CleanUpCameras,
    testing::Values(CameraCase{"NIKON CORPORATION", "NIKON D850", "Nikon", "D850", "Nikon \u00B7 D850"},
        CameraCase{"Canon", "Canon EOS R5", "Canon", "EOS R5", "Canon \u00B7 EOS R5"},
        CameraCase{"  Canon\n", " Canon EOS R5\t", "Canon", "EOS R5", "Canon \u00B7 EOS R5"},
        CameraCase{"OLYMPUS IMAGING CORP.", "E-M1", "Olympus", "E-M1", "Olympus \u00B7 E-M1"},
        CameraCase{"OM Digital Solutions", "OM-1", "OM System", "OM-1", "OM System \u00B7 OM-1"},
        CameraCase{"Sony Ericsson", "K800i", "Sony Ericsson", "K800i", "Sony Ericsson \u00B7 K800i"},
        CameraCase{"CANON_INC", "X", "Canon", "X", "Canon \u00B7 X"},
        CameraCase{"CANON2", nullopt, "Canon", nullopt, nullopt},
        CameraCase{"SONYX", nullopt, "Sonyx", nullopt, nullopt}, CameraCase{"LG", nullopt, "Lg", nullopt, nullopt},
        CameraCase{"Some Maker Inc.", nullopt, "Some Maker", nullopt, nullopt},
        CameraCase{"ACME OPTICAL CO.,LTD.", "Z1", "Acme", "Z1", "Acme \u00B7 Z1"},
        CameraCase{"BIG BEAR GMBH", nullopt, "Big Bear", nullopt, nullopt},
        CameraCase{"ACME CO.,", nullopt, "Acme Co.,", nullopt, nullopt},
        CameraCase{"INC", nullopt, "INC", nullopt, nullopt},
        CameraCase{"123 456", nullopt, "123 456", nullopt, nullopt},
        CameraCase{nullopt, "iPhone 12", "Apple", "iPhone 12", "Apple \u00B7 iPhone 12"},
        CameraCase{"  ", "iPhone 12", "Apple", "iPhone 12", "Apple \u00B7 iPhone 12"},
        CameraCase{nullopt, "iphone 12", nullopt, "iphone 12", "iphone 12"},
        CameraCase{nullopt, "X100V", nullopt, "X100V", "X100V"},
        CameraCase{"Canon", nullopt, "Canon", nullopt, nullopt}, CameraCase{"Canon", "   ", "Canon", nullopt, nullopt},
        CameraCase{"Canon", "---", "Canon", nullopt, nullopt},
        CameraCase{"Canon", "\u00C9\u00C9\u00C9", "Canon", nullopt, nullopt},
        CameraCase{"Canon", "EOS\tR5", "Canon", nullopt, nullopt},
        CameraCase{"Xiaomi", "24090RA29G", "Xiaomi", "Redmi Note 14 Pro 5G", "Xiaomi \u00B7 Redmi Note 14 Pro 5G"},
        CameraCase{"Apple", "iPhone11,8", "Apple", "iPhone XR", "Apple \u00B7 iPhone XR"},
        CameraCase{"Sony", "D5803 xyz", "Sony", "Xperia Z3 Compact", "Sony \u00B7 Xperia Z3 Compact"},
        CameraCase{"Canon", "Canon-PowerShot A95", "Canon", "PowerShot A95", "Canon \u00B7 PowerShot A95"},
        CameraCase{"HP", "HP-123", "HP", "HP-123", "HP \u00B7 HP-123"},
        CameraCase{"HP", "HP 123", "HP", "123", "HP \u00B7 123"},
        CameraCase{"NIKON", "Nikon", "Nikon", "Nikon", "Nikon \u00B7 Nikon"},
        CameraCase{"NIKON", "Nikon Nikon D3", "Nikon", "Nikon D3", "Nikon \u00B7 Nikon D3"},
        CameraCase{"NIKON", "Nikon  \t", "Nikon", "Nikon", "Nikon \u00B7 Nikon"},
        // The make's own first word is the second candidate.
        CameraCase{"Acme Works", "ACME-Cam 5", "Acme Works", "Cam 5", "Acme Works \u00B7 Cam 5"},
        // A combining accent makes another last character: no prefix row fits.
        CameraCase{"NIKON\u0301", nullopt, "Nikon\u0301", nullopt, nullopt}));

// Upper-casing "ß" gives "SS": the maker's word is cut by its length in the model as written,
// not by the length of its upper-cased form.
TEST(CleanUp, StripsMakerWordWhoseUpperCaseIsLonger)
{
    // Weiß has four characters and its upper-case form WEISS five, so a length taken from one form
    // does not fit the other. The next line turns this round: the model holds the longer spelling.
    EXPECT_EQ(CleanUp::model("Weiß Optik", "Weiß X100"), "X100");
    EXPECT_EQ(CleanUp::model("Weiß Optik", "WEISS X100"), "X100");
    // The word is matched without regard to case, and the hyphen after it goes as well.
    EXPECT_EQ(CleanUp::model("WEISS", "weiß-Cam 2"), "Cam 2");
    // Upper-casing serves only the comparison; the brand keeps its ß.
    EXPECT_EQ(CleanUp::cameraKey("Weiß Optik", "Weiß X100"), "Weiß Optik \u00B7 X100");
}

TEST(CleanUp, SplitsCameraKeyAtFirstSeparator)
{
    using Split = std::pair<std::optional<std::string>, std::string>;
    // Later separators belong to the model, so a model that contains one survives the split. Lens
    // labels are split at the last separator instead.
    EXPECT_EQ(CleanUp::splitCameraKey("A \u00B7 B \u00B7 C"), (Split{"A", "B \u00B7 C"}));
    // Without a separator the whole key is the model, matching how cameraKey writes a camera with
    // no brand.
    EXPECT_EQ(CleanUp::splitCameraKey("X100V"), (Split{nullopt, "X100V"}));
    EXPECT_EQ(CleanUp::splitCameraKey("Nikon \u00B7 D850"), (Split{"Nikon", "D850"}));
}

TEST(CleanUp, UnusableTextsGiveNoModel)
{
    // Length 6 is 3 + 1 + 2; without it the string would end before the NUL and be a valid model.
    const std::string withNul("EOS\0R5", 6);
    EXPECT_EQ(CleanUp::model("Canon", withNul), nullopt);
    const std::string huge(1 << 20, 'A');
    EXPECT_EQ(CleanUp::model("Canon", huge), huge);
    // An unknown maker written as one word of capitals keeps the first and has the rest lowered,
    // with no limit on length at a million letters.
    EXPECT_EQ(CleanUp::brand(huge, nullopt), std::string(1, 'A') + std::string((1 << 20) - 1, 'a'));
}

} // namespace
} // namespace corvel
