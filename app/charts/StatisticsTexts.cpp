/*
 * Builds the short texts beside the statistics charts and joins colour maps. The caption comes
 * from the first test that matches, first on the statistic's own properties and then on its rows,
 * and its count is spelled by `numberWord`. The integer `percentText` only forms a ratio; the
 * overload taking a share does the rest.
 */
#include "charts/StatisticsTexts.h"

#include <algorithm>
#include <array>

#include "stats/Dimension.h"

namespace corvel {

QString chartCaption(
    const Statistic& statistic, ChartStyle style, const std::vector<SummaryRow>& chartRows, bool lensPicked)
{
    if (statistic.fillsYearGaps) {
        return statistic.dimension.id == Dimension::month().id ? QStringLiteral("One bar per month")
                                                               : QStringLiteral("One bar per year");
    }
    if (statistic.traits.hasFocalKey) {
        return lensPicked ? QStringLiteral("One bar per focal length as shot")
                          : QStringLiteral("One bar per 35mm-equivalent length");
    }
    // Bars only: another style of the same statistic falls through to the tests below.
    if (style == ChartStyle::bar && statistic.traits.inFocalOrder) {
        return QStringLiteral("In focal order");
    }
    const auto others
        = std::count_if(chartRows.begin(), chartRows.end(), [](const SummaryRow& row) { return row.isOther(); });
    if (others > 0) {
        // The grouped rows are not counted: nine rows with one of them grouped give 9 - 1 = 8,
        // "Eight largest, the rest grouped".
        const auto shown = static_cast<std::int64_t>(chartRows.size()) - others;
        return numberWord(shown) + QStringLiteral(" largest, the rest grouped");
    }
    return QStringLiteral("Every ") + QString::fromStdString(statistic.headline).toLower();
}

QString numberWord(std::int64_t count)
{
    static const std::array<const char*, 16> words{"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven",
        "Eight", "Nine", "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen"};
    // Fifteen is the last word, so 16 gives "16"; a negative count also falls through to digits
    // instead of becoming a huge index.
    if (count >= 0 && count < static_cast<std::int64_t>(words.size())) {
        return QString::fromLatin1(words[static_cast<std::size_t>(count)]);
    }
    return QString::number(count);
}

QString percentText(std::int64_t part, std::int64_t total)
{
    return percentText(total >= 1 ? static_cast<double>(part) / static_cast<double>(total) : 0.0);
}

std::map<std::string, QColor> mergeColorMaps(
    const std::map<std::string, QColor>& first, const std::map<std::string, QColor>& second)
{
    std::map<std::string, QColor> merged = first;
    // `insert` skips keys already present, which is why the colours of `first` win.
    merged.insert(second.begin(), second.end());
    return merged;
}

} // namespace corvel
