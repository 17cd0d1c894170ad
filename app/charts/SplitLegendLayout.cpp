/*
 * Decides which form of the split legend to use when space is short. variants lists the candidates
 * in order of preference, heading and entryLabel give the texts of one candidate, and choose picks
 * an index once the caller has measured them all. Heights must therefore be passed in the same
 * order as the variants.
 */
#include "charts/SplitLegendLayout.h"

#include <algorithm>

#include "charts/ChartLabels.h"

namespace corvel::SplitLegendLayout {

namespace {

// A variant that needs more lines than it may take reports itself this much taller, so that no
// offered height holds it.
constexpr double tolerance = 0.5;

} // namespace

std::vector<Variant> variants(const Split& split, bool onCard)
{
    if (!split.titleWithUnit()) {
        return {{false, 22, 2}, {false, 16, 2}, {false, 12, 2}, {false, 8, 2}};
    }
    if (onCard) {
        // Full labels are tried on two lines, then with the unit moved to the heading, then on
        // three lines. Cutting the labels comes last.
        return {{false, unlimited, 2}, {true, unlimited, 2}, {true, unlimited, 3}, {true, 22, 3}, {true, 16, 3},
            {true, 12, 3}, {true, 8, 3}};
    }
    return {{false, 22, 2}, {true, 22, 2}, {true, 16, 2}, {true, 12, 2}, {true, 8, 2}};
}

int maxLines(const std::vector<Variant>& variants)
{
    if (variants.empty()) {
        return 2;
    }
    return std::max_element(variants.begin(), variants.end(), [](const Variant& a, const Variant& b) {
        return a.lines < b.lines;
    })->lines;
}

double linesHeight(int lines, double fontSize)
{
    // Gaps lie between lines, so there is one fewer of them: two lines at size 11 need 6 + 2 * 16
    // = 38.
    return (lines - 1) * lineSpacing + lines * (fontSize + 5);
}

QString heading(const Split& split, const Variant& variant)
{
    if (variant.compact) {
        if (const auto title = split.titleWithUnit()) {
            return QString::fromStdString(*title);
        }
    }
    return QString::fromStdString(split.name);
}

QString entryLabel(const SplitSummary::Series& series, const Split& split, const Variant& variant)
{
    // The unknown series keeps its own label even in compact form.
    const bool ownLabel = !variant.compact || series.kind.kind == SplitSummary::Kind::Case::unknown;
    const QString label = QString::fromStdString(ownLabel ? series.label : split.keyLabel(series.id));
    return ChartLabels::cut(label, variant.limit);
}

std::size_t choose(
    const std::vector<Variant>& variants, const std::vector<double>& heights, double fontSize, double offered)
{
    const int most = maxLines(variants);
    for (std::size_t index = 0; index < variants.size() && index < heights.size(); ++index) {
        // Variants allowed the most lines are bound by the offered height alone. At size 10 a
        // two-line variant has a budget of 36, so one that measures 51 is passed over among
        // three-line variants, even with 57 on offer. The tolerance absorbs fractions of a pixel.
        const bool budgeted = variants[index].lines < most;
        if (budgeted && heights[index] > linesHeight(variants[index].lines, fontSize) + tolerance) {
            continue;
        }
        if (heights[index] <= offered + tolerance) {
            return index;
        }
    }
    // Without variants the 0 is not a valid index, so callers have to check for that first.
    return variants.empty() ? 0 : variants.size() - 1;
}

} // namespace corvel::SplitLegendLayout
