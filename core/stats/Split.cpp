/*
 * Answers which second dimensions can divide the bars of a statistic, with what texts, and by
 * which series rule. The catalogue is built once from the statistics that already label those
 * dimensions, and `byId` and `offeredBy` hand out copies of its entries. Two kinds of id meet
 * here: the catalogue list and the table keys use statistic ids ("brands"), while the table values
 * and `byId` use dimension ids ("brand"). A statistic therefore leads through `offeredIds` to
 * dimension ids, and from there through `byId` to splits.
 */
#include "stats/Split.h"

#include <algorithm>

namespace corvel {
namespace {

constexpr std::string_view focalRangeId = "focalRange";

// Compares against the ASCII range itself, so the result does not depend on the locale and the
// bytes of multi-byte characters pass through unchanged.
std::string lowercased(std::string text)
{
    // Split names are ASCII words.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
    return text;
}

// A dimension without an entry in `noneHaveNouns` falls back to its headline: "Lens" would give "a
// lens". The article is fixed, so a headline that needs "an" must have an entry there.
Split splitLabelledBy(const Statistic& labels)
{
    const auto& nouns = Split::noneHaveNouns();
    const auto noun = nouns.find(labels.dimension.id);
    const std::string phrase = noun != nouns.end() ? noun->second : "a " + lowercased(labels.headline);
    return Split{labels.dimension, labels.headline, "Other " + labels.itemNoun, labels.unknownLabel,
        "None of these photos has " + phrase, labels};
}

std::vector<Split> makeCatalogue()
{
    std::vector<Split> splits;
    // Statistic ids, in the order `all` lists the splits. An id that no statistic has is passed
    // over, which leaves the catalogue shorter.
    for (std::string_view id : {"brands", "cameras", "lenses", "countries", "focalRanges"}) {
        const auto& statistics = Statistic::all();
        const auto labels = std::find_if(
            statistics.begin(), statistics.end(), [&](const Statistic& statistic) { return statistic.id == id; });
        if (labels != statistics.end()) {
            splits.push_back(splitLabelledBy(*labels));
        }
    }
    return splits;
}

// After an erase the search resumes at the same position, because the text behind the match has
// moved there. `part` must not be empty: an empty part is found at the same place without end.
void removeAll(std::string& text, std::string_view part)
{
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
}

} // namespace

const std::vector<Split>& Split::all()
{
    // Built on the first call, so the statistics are not needed during static initialisation of
    // this file.
    static const std::vector<Split> catalogue = makeCatalogue();
    return catalogue;
}

const std::map<std::string, std::string, std::less<>>& Split::noneHaveNouns()
{
    static const std::map<std::string, std::string, std::less<>> nouns{
        {"brand", "a camera brand"},
        {"camera", "a camera model"},
        {"lensName", "a lens name"},
        {"country", "a country"},
        {"focalRange", "a focal length"},
    };
    return nouns;
}

const std::map<std::string, std::vector<std::string>, std::less<>>& Split::offeredIds()
{
    // An empty list and a missing statistic id come to the same in `offeredBy`: no splits.
    static const std::map<std::string, std::vector<std::string>, std::less<>> offered{
        {"brands", {"camera", "lensName", "country", "focalRange"}},
        {"cameras", {"lensName", "country", "focalRange"}},
        {"phoneCameras", {"brand", "camera", "lensName", "country", "focalRange"}},
        {"lenses", {"camera", "country", "focalRange"}},
        {"focalRanges", {"brand", "camera", "lensName", "country"}},
        {"focalLengths", {}},
        {"years", {"brand", "camera", "lensName", "country", "focalRange"}},
        {"countries", {"brand", "camera", "lensName", "focalRange"}},
    };
    return offered;
}

const std::set<std::string, std::less<>>& Split::orderedSplitIds()
{
    static const std::set<std::string, std::less<>> ids{"focalRange"};
    return ids;
}

const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& Split::eachBarsOwnSplits()
{
    // "brands" by camera ranks within each bar, while "brands" by country is not listed and so
    // gets shared series.
    static const std::map<std::string, std::set<std::string, std::less<>>, std::less<>> splits{
        {"brands", {"camera", "lensName"}},
        {"cameras", {"lensName"}},
        {"phoneCameras", {"lensName"}},
        {"lenses", {"camera"}},
    };
    return splits;
}

std::optional<Split> Split::byId(std::string_view id)
{
    const auto& splits = all();
    const auto found
        = std::find_if(splits.begin(), splits.end(), [&](const Split& split) { return split.dimension.id == id; });
    if (found == splits.end()) {
        return std::nullopt;
    }
    return *found;
}

std::vector<Split> Split::offeredBy(const Statistic& statistic)
{
    std::vector<Split> splits;
    const auto offered = offeredIds().find(statistic.id);
    if (offered == offeredIds().end()) {
        return splits;
    }
    for (const std::string& id : offered->second) {
        // An offered id without a catalogue entry is dropped, and the rest keep their order.
        if (std::optional<Split> split = byId(id)) {
            splits.push_back(std::move(*split));
        }
    }
    return splits;
}

Split::Rule Split::ruleFor(const Statistic& statistic, const Split& split)
{
    // Tested first, so an ordered split dimension stays ordered even if `eachBarsOwnSplits` were
    // to list it too.
    if (orderedSplitIds().contains(split.dimension.id)) {
        return Rule::ordered;
    }
    const auto own = eachBarsOwnSplits().find(statistic.id);
    if (own != eachBarsOwnSplits().end() && own->second.contains(split.dimension.id)) {
        return Rule::eachBarsOwn;
    }
    return Rule::sharedSeries;
}

std::optional<std::string> Split::titleWithUnit() const
{
    if (dimension.id != focalRangeId) {
        return std::nullopt;
    }
    return name + ", mm";
}

// Tests the same id as `titleWithUnit`, so the unit leaves the labels exactly where the title
// gains it: "24-35 mm" becomes "24-35". Code that calls `labels.keyLabel` directly gets the label
// with its unit.
std::string Split::keyLabel(std::string_view key) const
{
    std::string label = labels.keyLabel(key);
    if (dimension.id == focalRangeId) {
        removeAll(label, " mm");
    }
    return label;
}

// Takes in the same six fields that the defaulted comparison reads; a field added to the struct
// belongs here too.
void Split::hash(Hasher& hasher) const
{
    hasher.combine(static_cast<std::uint64_t>(std::hash<Dimension>{}(dimension)));
    hasher.combine(name);
    hasher.combine(otherLabel);
    hasher.combine(unknownLabel);
    hasher.combine(noneHave);
    hasher.combine(static_cast<std::uint64_t>(std::hash<Statistic>{}(labels)));
}

std::uint64_t Split::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
