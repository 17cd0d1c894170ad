/*
 * Pins down the built-in dimensions, their limits, orderings and SQL expressions, and the way a
 * registry replaces entries. Dimensions are plain values that are copied, changed and compared
 * here. The registry keeps them in a list whose order counts, while a fixed ordering rearranges
 * the counts a query has returned.
 */
#include "stats/Dimension.h"
#include "stats/DimensionRegistry.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace corvel {
namespace {

std::vector<std::string> idsOf(const std::vector<Dimension>& dimensions)
{
    std::vector<std::string> ids;
    for (const Dimension& dimension : dimensions) {
        ids.push_back(dimension.id);
    }
    return ids;
}

TEST(Dimension, BuiltInListKeepsTableOrderWithoutTheFileOnlyFocalRange)
{
    // These are 14 identifiers, while the table in the next test has 15 rows: focalRangeFileOnly()
    // exists but is not part of the list.
    EXPECT_EQ(idsOf(Dimension::builtIn()),
        (std::vector<std::string>{"rawMake", "rawModel", "lens", "year", "month", "country", "aperture", "brand",
            "camera", "phoneCamera", "lensName", "focalRange", "focalLength", "focalLength35"}));
    EXPECT_EQ(DimensionRegistry::builtIn().dimensions, Dimension::builtIn());
}

TEST(Dimension, UnknownKeysAndLimits)
{
    struct Case {
        const Dimension& dimension;
        std::string unknownKey;
        std::optional<int> topN;
    };
    // The unknown key is the one under which items without a value are grouped, and nullopt means
    // that the number of groups is not limited.
    const Case cases[] = {
        {Dimension::rawMake(), "", std::nullopt},
        {Dimension::rawModel(), "", 12},
        {Dimension::lens(), "", 15},
        {Dimension::year(), "undated", std::nullopt},
        {Dimension::month(), "undated", std::nullopt},
        {Dimension::country(), "unknown", 12},
        {Dimension::aperture(), "unknown", 12},
        {Dimension::brand(), "", 6},
        {Dimension::camera(), "", 12},
        {Dimension::phoneCamera(), "unknown", std::nullopt},
        {Dimension::lensName(), "", 15},
        {Dimension::focalRange(), "unknown", std::nullopt},
        {Dimension::focalRangeFileOnly(), "unknown", std::nullopt},
        {Dimension::focalLength(), "unknown", std::nullopt},
        {Dimension::focalLength35(), "unknown", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dimension.unknownKey, c.unknownKey) << c.dimension.id;
        EXPECT_EQ(c.dimension.topN, c.topN) << c.dimension.id;
    }
    EXPECT_EQ(Dimension::phoneCamera().inclusion, "corvel_is_phone(m.make_raw, m.model_raw)");
}

TEST(Dimension, FocalRangeOrderingsAreEqualFixedLists)
{
    const Dimension::Ordering& ordering = Dimension::focalRange().ordering;
    EXPECT_EQ(ordering, Dimension::focalRangeFileOnly().ordering);
    EXPECT_EQ(ordering.kind(), Dimension::Ordering::Kind::fixed);
    EXPECT_EQ(ordering.fixedKeys(),
        (std::vector<std::string>{"<18", "18-23", "24-34", "35-49", "50-69", "70-104", "105-199", "200-399", "400+"}));
    // A fixed ordering compares by its keys, so a shorter list is a different ordering.
    EXPECT_NE(ordering, Dimension::Ordering::fixed({"<18"}));
    EXPECT_NE(Dimension::Ordering::keyAscending(), Dimension::Ordering::numericAscending());
}

TEST(Dimension, EqualityAndHashingCoverEveryField)
{
    Dimension unlimited = Dimension::country();
    // Country has a limit of 12, so clearing it changes a single field and has to break equality.
    unlimited.topN.reset();
    EXPECT_NE(unlimited, Dimension::country());
    Dimension copy = Dimension::country();
    EXPECT_EQ(copy, Dimension::country());
    EXPECT_EQ(std::hash<Dimension>{}(copy), std::hash<Dimension>{}(Dimension::country()));
    // The two iterators come from separate calls, so builtIn() must return a reference to one
    // lasting list. Equal sizes show that no two built-in dimensions compare equal.
    const std::unordered_set<Dimension> set(Dimension::builtIn().begin(), Dimension::builtIn().end());
    EXPECT_EQ(set.size(), Dimension::builtIn().size());
}

TEST(Dimension, MonthExpressionCapsAtDecemberOfThisYear)
{
    // The cap has the form of a month key, four digits of year and "-12". The year is not compared
    // with a number, so the test does not age.
    const std::string cap = monthKeyCap();
    ASSERT_EQ(cap.size(), 7U);
    EXPECT_EQ(cap.substr(4), "-12");
    // A later month falls through the CASE without an ELSE and becomes NULL.
    EXPECT_EQ(
        Dimension::month().keyExpression, "(CASE WHEN m.capture_month <= '" + cap + "' THEN m.capture_month END)");
}

TEST(Dimension, FixedOrderingPutsListedKeysFirstThenOthersThenUnknown)
{
    // Listed keys follow the list and not their counts, so "<18" with 6 precedes "50-69" with 8.
    // "odd" and "also odd" are not listed and keep their incoming order, and the entry marked true
    // goes last despite having the highest count, 9.
    const std::vector<GroupCount> counts{{"unknown", 9, true}, {"50-69", 8, false}, {"odd", 7, false},
        {"<18", 6, false}, {"400+", 5, false}, {"also odd", 4, false}};
    EXPECT_EQ(Dimension::focalRange().orderCounts(counts),
        (std::vector<GroupCount>{{"<18", 6, false}, {"50-69", 8, false}, {"400+", 5, false}, {"odd", 7, false},
            {"also odd", 4, false}, {"unknown", 9, true}}));
    EXPECT_EQ(Dimension::brand().orderCounts(counts), counts) << "other orderings keep the SQL order";
}

TEST(DimensionRegistry, RegisterReplacesEverySameIdAndAppends)
{
    DimensionRegistry registry;
    // Year is in the list twice on purpose. Registering it removes both entries and appends one,
    // so it moves from the front to the end instead of keeping its place.
    registry.dimensions = {Dimension::year(), Dimension::brand(), Dimension::year(), Dimension::country()};
    Dimension year = Dimension::year();
    year.name = "Calendar year";
    registry.registerDimension(year);
    EXPECT_EQ(idsOf(registry.dimensions), (std::vector<std::string>{"brand", "country", "year"}));
    EXPECT_EQ(registry.dimension("year")->name, "Calendar year");
    EXPECT_FALSE(registry.dimension("Year")) << "lookups are case-sensitive";
    EXPECT_FALSE(registry.dimension("camera"));

    registry.registerMeasure(Measure{"itemCount", "old", "COUNT(*)"});
    // Measures follow the same rule: the same identifier replaces the entry named "old".
    registry.registerMeasure(Measure::itemCount());
    EXPECT_EQ(registry.measures, Measure::all());
    EXPECT_EQ(registry.measure("itemCount"), Measure::itemCount());
    EXPECT_FALSE(registry.measure("sum"));
}

} // namespace
} // namespace corvel
