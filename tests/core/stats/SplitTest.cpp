/*
 * Pins down the catalogue of ways to divide a statistic's bars and the choices made from it. A
 * split is looked up by id or offered by a statistic, then ruleFor combines the two to decide how
 * series are formed, and the split supplies the texts. Each split refers to a whole statistic for
 * its labels, which ties key wording and unknown keys to that statistic. The expected tables are
 * compared in order, so reordering the catalogue fails here.
 */
#include "stats/Split.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvel {
namespace {

const Statistic& statistic(std::string_view id)
{
    const auto& all = Statistic::all();
    // Callers must pass a catalogue id, since there is no fallback when the search finds nothing.
    return *std::find_if(all.begin(), all.end(), [&](const Statistic& s) { return s.id == id; });
}

std::vector<std::string> idsOf(const std::vector<Split>& splits)
{
    std::vector<std::string> ids;
    for (const Split& split : splits) {
        ids.push_back(split.dimension.id);
    }
    return ids;
}

TEST(Split, CatalogueNamesEverySplitFromItsStatistic)
{
    // The second column is the id of the statistic that provides the labels; it differs from the
    // split's own id in every row.
    const struct {
        const char *id, *labels, *name, *other, *unknown, *noneHave;
    } expected[] = {
        {"brand", "brands", "Brand", "Other brands", "Unknown brand", "None of these photos has a camera brand"},
        {"camera", "cameras", "Camera", "Other cameras", "Unknown camera", "None of these photos has a camera model"},
        {"lensName", "lenses", "Lens", "Other lenses", "Unknown lens", "None of these photos has a lens name"},
        {"country", "countries", "Country", "Other countries", "Unknown country", "None of these photos has a country"},
        {"focalRange", "focalRanges", "Focal range", "Other ranges", "Unknown focal range",
            "None of these photos has a focal length"},
    };
    const std::vector<Split>& all = Split::all();
    // Stops the test on a size mismatch, as the loop below indexes the expected table by catalogue
    // position.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t index = 0; index < all.size(); ++index) {
        const Split& split = all[index];
        EXPECT_EQ(split.dimension.id, expected[index].id);
        EXPECT_EQ(split.labels, statistic(expected[index].labels));
        // The dimension is held both directly and inside the labels statistic, and the two must
        // agree.
        EXPECT_EQ(split.dimension, split.labels.dimension);
        EXPECT_EQ(split.name, expected[index].name);
        EXPECT_EQ(split.otherLabel, expected[index].other);
        EXPECT_EQ(split.unknownLabel, expected[index].unknown);
        EXPECT_EQ(split.noneHave, expected[index].noneHave);
    }
}

TEST(Split, EachStatisticOffersItsSplitsInOrder)
{
    using Ids = std::vector<std::string>;
    // A statistic does not offer a split by its own dimension, nor one its keys already settle:
    // cameras and lenses leave out brand as well. Phone cameras offer all five, focal lengths
    // none.
    const struct {
        const char* statistic;
        Ids splits;
    } cases[] = {
        {"brands", {"camera", "lensName", "country", "focalRange"}},
        {"cameras", {"lensName", "country", "focalRange"}},
        {"phoneCameras", {"brand", "camera", "lensName", "country", "focalRange"}},
        {"lenses", {"camera", "country", "focalRange"}},
        {"focalRanges", {"brand", "camera", "lensName", "country"}},
        {"focalLengths", {}},
        {"years", {"brand", "camera", "lensName", "country", "focalRange"}},
        {"countries", {"brand", "camera", "lensName", "focalRange"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(Split::offeredBy(statistic(c.statistic))), c.splits) << c.statistic;
    }
    // The copy still has the brand dimension, so the empty result shows that the offer is looked
    // up by the statistic's id.
    Statistic stranger = statistic("brands");
    stranger.id = "shutterSpeeds";
    EXPECT_TRUE(Split::offeredBy(stranger).empty());
}

TEST(Split, RuleDependsOnTheSplitFirstThenTheStatistic)
{
    using Rule = Split::Rule;
    // Focal range is ordered and country is shared whichever statistic is listed here. Camera and
    // lens depend on the statistic: each bar ranks its own under brands, cameras, phone cameras or
    // lenses, but years and countries share one set.
    const struct {
        const char *statistic, *split;
        Rule rule;
    } cases[] = {
        {"brands", "focalRange", Rule::ordered},
        {"years", "focalRange", Rule::ordered},
        {"brands", "country", Rule::sharedSeries},
        {"brands", "camera", Rule::eachBarsOwn},
        {"brands", "lensName", Rule::eachBarsOwn},
        {"cameras", "lensName", Rule::eachBarsOwn},
        {"phoneCameras", "lensName", Rule::eachBarsOwn},
        {"lenses", "camera", Rule::eachBarsOwn},
        {"years", "camera", Rule::sharedSeries},
        {"countries", "lensName", Rule::sharedSeries},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split::ruleFor(statistic(c.statistic), *Split::byId(c.split)), c.rule)
            << c.statistic << " by " << c.split;
    }
}

TEST(Split, ByIdFindsOnlyCatalogueSplits)
{
    const std::optional<Split> focal = Split::byId("focalRange");
    ASSERT_TRUE(focal);
    EXPECT_EQ(focal->name, "Focal range");
    EXPECT_EQ(focal->otherLabel, "Other ranges");
    EXPECT_EQ(focal->unknownLabel, "Unknown focal range");
    // Ids that resemble a statistic's subject are not enough; a split must be one of the five in
    // the catalogue.
    EXPECT_EQ(Split::byId("phoneCamera"), std::nullopt);
    EXPECT_EQ(Split::byId("year"), std::nullopt);
    EXPECT_EQ(Split::byId(""), std::nullopt);
}

TEST(Split, FocalRangesCarryTheirUnitInTheTitle)
{
    const Split focal = *Split::byId("focalRange");
    EXPECT_EQ(focal.titleWithUnit(), "Focal range, mm");
    // A split without a unit gives no title here, instead of repeating its plain name.
    EXPECT_EQ(Split::byId("country")->titleWithUnit(), std::nullopt);
    // The labels leave out "mm", which the title above carries. The hyphen of the key becomes an
    // en dash, and the two open-ended ranges are put into words.
    const struct {
        const char *key, *label;
    } cases[] = {
        {"<18", "Under 18"},
        {"400+", "400 and over"},
        {"18-23", "18\u201323"},
        {"105-199", "105\u2013199"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(focal.keyLabel(c.key), c.label) << c.key;
    }
    EXPECT_EQ(focal.keyLabel(focal.dimension.unknownKey), "Unknown focal range");
    // Only the model part after the separator is shown.
    EXPECT_EQ(Split::byId("camera")->keyLabel("Canon \u00B7 EOS R5"), "EOS R5");
    EXPECT_EQ(Split::byId("country")->keyLabel("France"), "France");
}

TEST(Split, EqualityCoversTheLabelsStatistic)
{
    EXPECT_EQ(*Split::byId("brand"), Split::all().front());
    EXPECT_EQ(std::hash<Split>{}(*Split::byId("brand")), std::hash<Split>{}(Split::all().front()));
    Split changed = *Split::byId("brand");
    // Only the dimension inside the labels changes; the split's own dimension and texts stay as
    // they were. The inequality must therefore come from comparing the labels.
    changed.labels = changed.labels.replacingDimension(Split::byId("camera")->dimension);
    EXPECT_NE(changed, *Split::byId("brand"));
}

} // namespace
} // namespace corvel
