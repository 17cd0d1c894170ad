/*
 * Checks the lookup that turns a latitude and longitude into a country. The fixture writes a small
 * set of invented shapes to a temporary folder and builds a new lookup from them for each test, so
 * the count of cached cells starts at zero. The tests ask by position, directly or through a
 * MediaItem, and in one case from several threads. Two tests do without the fixture: one loads
 * missing or damaged shape files, the other uses the shared lookup and its real shapes.
 */
#include "readers/CountryLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

using test::TemporaryFolder;

// Squares near the equator, where a degree is about 111 km, one feature per entry:
// - Alpha with two holes: one filled by the enclave Beta, one left empty;
// - the coast of Gamma, to measure 5 and 15 km out at sea;
// - Delta and Epsilon 0.125 degrees apart, with a tie exactly half-way;
// - Zeta whose bbox covers only part of its polygon;
// - Eta, a ring of two points (a line), and Theta, a ring of one point;
// - Iota without an ISO code; Kappa at the pole and the antimeridian;
// - Mu and Lambda meeting at latitude 48.8562, inside one cell of a thousandth of a degree;
// - before them, malformed entries that must be left out.
constexpr const char* kShapes = R"json({"source": "test", "countries": [
 {"name": "Broken bbox", "iso": "XA", "bbox": [0, 0, 10], "polygons": [[[0,0, 10,0, 10,10, 0,10]]]},
 {"name": "Broken ring", "iso": "XB", "bbox": [0, 0, 10, 10], "polygons": [[[0,0, "10",0, 10,10, 0,10]]]},
 {"iso": "XC", "bbox": [0, 0, 10, 10], "polygons": [[[0,0, 10,0, 10,10, 0,10]]]},
 {"name": "Flat polygons", "iso": "XD", "bbox": [0, 0, 10, 10], "polygons": [0, 0, 10, 0]},
 {"name": "Alpha", "iso": "AA", "bbox": [0, 0, 10, 10],
  "polygons": [[[0,0, 10,0, 10,10, 0,10], [2,2, 4,2, 4,4, 2,4], [6,6, 8,6, 8,8, 6,8]]]},
 {"name": "Beta", "iso": "BB", "bbox": [2, 2, 4, 4], "polygons": [[[2,2, 4,2, 4,4, 2,4]]]},
 {"name": "Gamma", "iso": "GG", "bbox": [20, 0, 21, 1], "polygons": [[[20,0, 21,0, 21,1, 20,1, 20.5]]]},
 {"name": "Delta", "iso": "DD", "bbox": [30, 0, 31.4375, 1], "polygons": [[[30,0, 31.4375,0, 31.4375,1, 30,1]]]},
 {"name": "Epsilon", "iso": "EE", "bbox": [31.5625, 0, 33, 1], "polygons": [[[31.5625,0, 33,0, 33,1, 31.5625,1]]]},
 {"name": "Zeta", "iso": "ZZ", "bbox": [40, 0, 41, 2], "polygons": [[[40,0, 44,0, 44,2, 40,2]]]},
 {"name": "Eta", "iso": "HH", "bbox": [50, 0, 51, 0], "polygons": [[[50,0, 51,0]]]},
 {"name": "Theta", "iso": "TT", "bbox": [60, 0, 60, 0], "polygons": [[[60,0]]]},
 {"name": "Iota", "bbox": [70, 0, 71, 1], "polygons": [[[70,0, 71,0, 71,1, 70,1]]]},
 {"name": "Kappa", "iso": "KK", "bbox": [-180, 80, -170, 90], "polygons": [[[-180,80, -170,80, -170,90, -180,90]]]},
 {"name": "Mu", "iso": "MU", "bbox": [80, 40, 81, 48.8562], "polygons": [[[80,40, 81,40, 81,48.8562, 80,48.8562]]]},
 {"name": "Lambda", "iso": "LL", "bbox": [80, 48.8562, 81, 50], "polygons": [[[80,48.8562, 81,48.8562, 81,50, 80,50]]]}
]})json";

// Returns the path of the file it has just written, so that the fixture can write the shapes and
// hand them to the lookup in a single member initialiser.
std::filesystem::path writtenShapes(const TemporaryFolder& folder)
{
    test::writeFile(folder / "countries.json", kShapes);
    return folder / "countries.json";
}

class CountryLookupTest : public ::testing::Test {
protected:
    std::string nameAt(double latitude, double longitude)
    {
        const auto country = m_lookup.country(latitude, longitude);
        return country ? country->name : "none";
    }

    const CountryLookup& lookup() const { return m_lookup; }

private:
    // The folder must stay declared before the lookup: members are initialised in order of
    // declaration, and writtenShapes needs a folder that exists.
    TemporaryFolder m_folder;
    CountryLookup m_lookup{writtenShapes(m_folder)};
};

// Kilometres as degrees of longitude at latitude 0.5, where the probes stand.
double eastOf(double longitude, double kilometres)
{
    // A degree of longitude shrinks with the cosine of the latitude. For 5 km east of 21 the sum
    // is 21 + 5 / 111.316, about 21.0449.
    return longitude + kilometres / (111.32 * std::cos(0.5 * 3.141592653589793 / 180));
}

TEST_F(CountryLookupTest, answersByContainmentHolesEnclavesCoastsAndTies)
{
    struct Case {
        const char* what;
        double latitude;
        double longitude;
        const char* country;
    };
    // The empty hole begins at longitude 6, so 6.045 is about 5 km from Alpha. 31.5 lies 0.0625
    // degrees from both Delta and Epsilon, exact in binary, and the tie goes to Delta, the first
    // in the list. At 31.54 Epsilon is about 2.5 km away and Delta over 11. Zeta's polygon reaches
    // 44 but its bbox ends at 41, so 42.5 finds nothing. The ring of one point gives no answer
    // even about 1 km away, as it has no edge to measure to.
    const Case cases[] = {
        {"inside the outer ring", 1, 1, "Alpha"},
        {"inside the hole that an enclave fills", 3, 3, "Beta"},
        {"inside an empty hole, far from its edge", 7, 7, "none"},
        {"inside an empty hole, 5 km from its edge", 7, 6.045, "Alpha"},
        {"at sea 5 km from a coast", 0.5, eastOf(21, 5), "Gamma"},
        {"at sea 15 km from every coast", 0.5, eastOf(21, 15), "none"},
        {"half-way between two coasts", 0.5, 31.5, "Delta"},
        {"nearer the second coast", 0.5, 31.54, "Epsilon"},
        {"inside a polygon but outside its bbox", 1, 42.5, "none"},
        {"3 km from a ring of two points", 0.03, 50.5, "Eta"},
        {"beside a ring of one point", 0.01, 60, "none"},
        {"on the pole at the antimeridian", 90, -180, "Kappa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameAt(c.latitude, c.longitude), c.country) << c.what;
    }
}

TEST_F(CountryLookupTest, leavesMalformedEntriesOutAndKeepsTheRest)
{
    // Sixteen entries less the four broken ones. Gamma counts although its ring ends in an
    // unpaired number, 20.5.
    EXPECT_EQ(lookup().shapeCount(), 12u);
    // Three of the broken entries describe Alpha's own outer square and stand ahead of it, so one
    // let in by mistake could answer here.
    EXPECT_EQ(nameAt(1, 1), "Alpha");
}

TEST_F(CountryLookupTest, positionsInOneCellShareTheAnswerOfTheCellsOwnPoint)
{
    EXPECT_EQ(nameAt(48.8561, 80.5), "Mu");
    // By its own coordinates this position is in Lambda, being north of 48.8562, but it falls in
    // the cell of 48.856 and gets that cell's answer.
    EXPECT_EQ(nameAt(48.8564, 80.5), "Mu");
    EXPECT_EQ(lookup().cachedCellCount(), 1u);
    EXPECT_EQ(nameAt(48.857, 80.5), "Lambda");
}

TEST_F(CountryLookupTest, positionsOutOfRangeAnswerNoneAndAreNotCached)
{
    // NaN compares false with every number, so a range check made of two rejecting comparisons
    // would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, double> positions[]
        = {{90.0001, 0}, {-90.0001, 0}, {0, 180.5}, {0, -180.5}, {nan, 0}, {0, nan}, {infinity, 0}, {0, -infinity}};
    for (const auto& [latitude, longitude] : positions) {
        EXPECT_FALSE(lookup().country(latitude, longitude).has_value());
    }
    EXPECT_EQ(lookup().cachedCellCount(), 0u);
}

TEST_F(CountryLookupTest, fillsOnlyItemsWithAPositionAndNoCountry)
{
    MediaItem located("a", MediaKind::photo);
    located.latitude = 1;
    located.longitude = 1;
    lookup().fillCountry(located);
    EXPECT_EQ(located.countryCode, "AA");
    EXPECT_EQ(located.countryName, "Alpha");

    // The country has to be cleared first, since an item that already names one is left as it is.
    // Iota has no ISO code, so the name is filled in and the code stays absent.
    MediaItem withoutCode = located;
    withoutCode.countryCode.reset();
    withoutCode.countryName.reset();
    withoutCode.longitude = 70.5;
    withoutCode.latitude = 0.5;
    lookup().fillCountry(withoutCode);
    EXPECT_FALSE(withoutCode.countryCode.has_value());
    EXPECT_EQ(withoutCode.countryName, "Iota");

    // A name alone is enough to keep fillCountry away: no code is added beside it, even though the
    // position is in Alpha.
    MediaItem named = located;
    named.countryCode.reset();
    named.countryName = "Somewhere else";
    lookup().fillCountry(named);
    EXPECT_EQ(named.countryName, "Somewhere else");
    EXPECT_FALSE(named.countryCode.has_value());

    MediaItem halfPlaced("b", MediaKind::photo);
    halfPlaced.latitude = 1;
    lookup().fillCountry(halfPlaced);
    EXPECT_FALSE(halfPlaced.countryName.has_value());
}

TEST_F(CountryLookupTest, answersTheSameFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // Each thread adds to its own element, so the counts need no lock; they are compared after the
    // joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Fifty longitudes a thousandth apart, from 0.5 to 0.549, come round ten times in
                // each thread, so the threads ask for the same cells, new ones as well as cached
                // ones.
                const double longitude = 0.5 + (i % 50) * 0.001;
                wrong[t] += nameAt(1, longitude) == "Alpha" ? 0 : 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// One file is absent, one is JSON cut short, and one is valid JSON whose countries are an object
// where a list belongs. The constructor must return normally each time and leave a lookup with no
// shapes.
TEST(CountryLookupResourceTest, aMissingOrMalformedResourceAnswersNone)
{
    TemporaryFolder folder;
    test::writeFile(folder / "broken.json", "{\"countries\": [");
    test::writeFile(folder / "wrong.json", "{\"countries\": {}}");
    for (const char* name : {"missing.json", "broken.json", "wrong.json"}) {
        CountryLookup lookup(folder / name);
        EXPECT_EQ(lookup.shapeCount(), 0u) << name;
        EXPECT_FALSE(lookup.country(48.8566, 2.3522).has_value()) << name;
    }
}

TEST(CountryLookupResourceTest, theBundledShapesResolveKnownPlaces)
{
    const CountryLookup& lookup = CountryLookup::shared();
    struct Case {
        double latitude;
        double longitude;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {48.8566, 2.3522, "FR", "France"},
        {59.9139, 10.7522, "NO", "Norway"},
        {39.7392, -104.9903, "US", "United States of America"},
        {40.2033, -8.4103, "PT", "Portugal"},
        {35.6762, 139.6503, "JP", "Japan"},
    };
    for (const Case& c : cases) {
        const auto country = lookup.country(c.latitude, c.longitude);
        ASSERT_TRUE(country.has_value()) << c.name;
        EXPECT_EQ(country->code, c.code);
        EXPECT_EQ(country->name, c.name);
    }
    EXPECT_FALSE(lookup.country(30.0, -40.0).has_value()) << "the middle of the Atlantic";
}

} // namespace
} // namespace corvel
