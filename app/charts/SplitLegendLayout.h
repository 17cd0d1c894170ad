#pragma once

#include <QString>

#include <limits>
#include <vector>

#include "stats/Split.h"
#include "stats/SplitSummary.h"

namespace corvel {

/// How the split legend fits a small, fixed height: variants from the most generous to the most
/// compressed, the first that fits being drawn.
namespace SplitLegendLayout {

inline constexpr int unlimited = std::numeric_limits<int>::max();
inline constexpr double spacing = 14;
inline constexpr double lineSpacing = 6;

struct Variant {
    /// The unit moves into the heading and the entries drop it.
    bool compact = false;
    /// The most characters of an entry's label.
    int limit = unlimited;
    /// The most lines the variant may take.
    int lines = 2;
    friend bool operator==(const Variant&, const Variant&) = default;
};

/// The variants in the order they are tried: a split with a unit tries its compact forms too, and
/// on the share card a third line.
std::vector<Variant> variants(const Split& split, bool onCard);

/// The most lines among the variants; 2 without variants.
int maxLines(const std::vector<Variant>& variants);

/// The height budgeted for `lines` lines of text `fontSize` tall.
double linesHeight(int lines, double fontSize);

/// The heading of a variant: the name with its unit when compact, else the split's name.
QString heading(const Split& split, const Variant& variant);

/// A series' label in a variant: compact variants name a series by its key's label (the unknown
/// series keeps its own), cut to the variant's limit.
QString entryLabel(const SplitSummary::Series& series, const Split& split, const Variant& variant);

/// The first variant whose lines, `heights[i]` tall at the width offered, keep within its own
/// budget and within `offered`; the last when none does.
std::size_t choose(
    const std::vector<Variant>& variants, const std::vector<double>& heights, double fontSize, double offered);

} // namespace SplitLegendLayout

} // namespace corvel
