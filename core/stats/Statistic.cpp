/*
 * Builds the fixed catalogue of statistics once, looks entries up in it, and turns stored keys
 * into the text shown for them. Lookups hand out pointers and references into that one shared
 * list, while the month form and other variants are changed copies. Labels are chosen by the
 * dimension's id rather than the statistic's, so a copy given another dimension is labelled by the
 * rules of its new keys.
 */
#include "stats/Statistic.h"

#include <algorithm>

#include "stats/Month.h"
#include "vocabulary/PhoneCameras.h"

namespace corvel {

namespace {

using Direction = Statistic::BarDirection;

// Fills in what the catalogue entries share: all of them measure an item count, and gaps stay
// unfilled unless the last argument says otherwise, as it does only for the years.
Statistic make(int number, std::string id, std::string title, std::string headline, const Dimension& dimension,
    std::vector<ChartStyle> charts, Direction direction, std::string unknownLabel, std::string itemNoun,
    Statistic::Traits traits, bool fillsYearGaps = false)
{
    return Statistic{std::move(id), number, std::move(title), std::move(headline), dimension, Measure::itemCount(),
        std::move(charts), direction, std::move(unknownLabel), std::move(itemNoun), fillsYearGaps, std::move(traits)};
}

// The order here is the order `all()` returns. Traits left out keep their defaults, so the
// countries, with none set, take "a location" as the missing noun.
std::vector<Statistic> makeCatalogue()
{
    using enum ChartStyle;
    using Glyph = Statistic::RowGlyph;
    using Family = Statistic::ColourFamily;
    return {
        make(1, "brands", "Brands", "Brand", Dimension::brand(), {pie, bar, overTime}, Direction::horizontal,
            "Unknown brand", "brands",
            {.colourFamily = Family::brand, .needsCameraDetails = true, .missingNoun = "a camera brand"}),
        make(2, "cameras", "Cameras", "Camera", Dimension::camera(), {bar, pie, overTime}, Direction::horizontal,
            "Unknown camera", "cameras",
            {.rowGlyph = Glyph::device,
                .colourFamily = Family::cameraBrand,
                .needsCameraDetails = true,
                .missingNoun = "a camera model"}),
        make(3, "phoneCameras", "Phone cameras", "Phone camera", Dimension::phoneCamera(), {pie, bar, overTime},
            Direction::horizontal, "Unknown phone camera", "phone cameras",
            {.rowGlyph = Glyph::phoneLens, .phonesOnly = true, .needsCameraDetails = true}),
        make(4, "lenses", "Lenses", "Lens", Dimension::lensName(), {bar, pie, overTime}, Direction::horizontal,
            "Unknown lens", "lenses",
            {.rowGlyph = Glyph::lens,
                .colourFamily = Family::lensBrand,
                .needsCameraDetails = true,
                .missingNoun = "a lens name"}),
        make(5, "focalRanges", "Focal ranges", "Focal range", Dimension::focalRange(), {bar, pie, overTime},
            Direction::vertical, "Unknown focal range", "ranges",
            {.inFocalOrder = true, .needsCameraDetails = true, .missingNoun = "a focal length"}),
        make(6, "focalLengths", "Focal lengths", "Focal length", Dimension::focalLength(), {bar}, Direction::vertical,
            "Unknown focal length", "focal lengths",
            {.narrowsByLens = true, .hasFocalKey = true, .needsCameraDetails = true, .missingNoun = "a focal length"}),
        make(7, "years", "Years", "Year", Dimension::year(), {bar}, Direction::vertical, "Undated", "years",
            {.missingNoun = "a capture date"}, true),
        make(8, "countries", "Countries", "Country", Dimension::country(), {bar, pie, overTime}, Direction::horizontal,
            "Unknown country", "countries", {}),
    };
}

std::string replacingAll(std::string text, char from, std::string_view to)
{
    std::string result;
    for (char c : text) {
        if (c == from) {
            result += to;
        } else {
            result += c;
        }
    }
    return result;
}

// "<24" becomes "Under 24 mm", "200+" becomes "200 mm and over", and "24-35" becomes "24–35 mm"
// with an en dash.
std::string focalRangeLabel(std::string_view key)
{
    if (key.starts_with("<")) {
        return "Under " + std::string(key.substr(1)) + " mm";
    }
    if (key.ends_with("+")) {
        return std::string(key.substr(0, key.size() - 1)) + " mm and over";
    }
    return replacingAll(std::string(key), '-', "\u2013") + " mm";
}

std::string phoneCameraLabel(std::string_view key)
{
    // A key that names no known role is shown as it stands.
    const auto role = PhoneCameras::fromRawValue(key);
    return std::string(role ? PhoneCameras::label(*role) : key);
}

} // namespace

const std::vector<Statistic>& Statistic::all()
{
    // Built on the first call and constant from then on, so pointers from `byId` and references
    // from `narrowedByLens` stay valid while the program runs.
    static const std::vector<Statistic> catalogue = makeCatalogue();
    return catalogue;
}

const Statistic* Statistic::byId(std::string_view id)
{
    const auto& statistics = all();
    const auto found = std::find_if(
        statistics.begin(), statistics.end(), [&](const Statistic& statistic) { return statistic.id == id; });
    return found == statistics.end() ? nullptr : &*found;
}

const Statistic& Statistic::narrowedByLens()
{
    // The result is dereferenced directly, so the catalogue must keep an entry with
    // `narrowsByLens` set; the first one is taken.
    static const Statistic& narrowed = *std::find_if(
        all().begin(), all().end(), [](const Statistic& statistic) { return statistic.traits.narrowsByLens; });
    return narrowed;
}

bool Statistic::offersOverTime() const
{
    return std::find(charts.begin(), charts.end(), ChartStyle::overTime) != charts.end();
}

std::vector<ChartStyle> Statistic::orderedCharts() const
{
    std::vector<ChartStyle> result;
    // The order comes from `allChartStyles`, not from `charts`, whose first entry is the default:
    // the cameras default to bar, yet pie leads here.
    for (ChartStyle style : allChartStyles) {
        if (std::find(charts.begin(), charts.end(), style) != charts.end()) {
            result.push_back(style);
        }
    }
    return result;
}

std::optional<ChartStyle> Statistic::nextChart(ChartStyle kind) const
{
    const std::vector<ChartStyle> ordered = orderedCharts();
    if (ordered.size() < 2) {
        return std::nullopt;
    }
    const auto found = std::find(ordered.begin(), ordered.end(), kind);
    // A kind not offered takes the last position, so the step after it wraps to the first. With
    // three kinds, the last one gives (2 + 1) % 3 = 0.
    const std::size_t position = found == ordered.end() ? ordered.size() - 1 : std::size_t(found - ordered.begin());
    return ordered[(position + 1) % ordered.size()];
}

const Dimension& Statistic::countedDimension(const std::optional<std::string>& lens) const
{
    if (dimension.id == Dimension::focalLength().id && !lens) {
        return Dimension::focalLength35();
    }
    // This reference points into the statistic itself, so it must not outlive it.
    return dimension;
}

Statistic Statistic::replacingDimension(Dimension replacement) const
{
    Statistic copy = *this;
    copy.dimension = std::move(replacement);
    return copy;
}

Statistic Statistic::byMonth() const
{
    // The id, title and `fillsYearGaps` carry over, so months made from the years still have their
    // gaps filled.
    Statistic copy = replacingDimension(Dimension::month());
    copy.headline = "Month";
    copy.itemNoun = "months";
    return copy;
}

std::string Statistic::keyLabel(std::string_view key) const
{
    const std::string& id = dimension.id;
    // Tested before the rules per dimension, which would otherwise treat the unknown key as a
    // value, for instance by appending " mm".
    if (key == dimension.unknownKey) {
        return unknownLabel;
    }
    if (id == "camera") {
        const std::size_t separator = key.find(" \u00B7 ");
        // The separator is 4 bytes long in UTF-8, as the middle dot takes two. In "A · B" it is
        // found at 1, so the label starts at 5 and is "B". Only the first separator counts, and a
        // key without one is shown whole.
        return std::string(separator == std::string_view::npos ? key : key.substr(separator + 4));
    }
    if (id == "phoneCamera") {
        return phoneCameraLabel(key);
    }
    if (id == "focalRange" || id == "focalRangeFileOnly") {
        return focalRangeLabel(key);
    }
    if (id == "focalLength" || id == "focalLength35") {
        return std::string(key) + " mm";
    }
    if (id == "lens" || id == "lensName") {
        return phoneLensLabel(key).value_or(std::string(key));
    }
    if (id == "month") {
        const auto month = Month::parse(key);
        return month ? month->compactLabel() : std::string(key);
    }
    return std::string(key);
}

} // namespace corvel
