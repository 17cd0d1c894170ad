#pragma once

#include <QColor>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "appearance/AccentColors.h"
#include "stats/ChartStyle.h"
#include "stats/OverTimeSummary.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"
#include "views/ShareCard.h"

namespace corvel {

/// Everything a picture card is drawn from: what it says, and the statistic's chart as the screen
/// draws it, in the same colours.
struct ShareCardContent {
    /// A card in the default accent with no colours, split, over-time table or address yet.
    ShareCardContent(ShareCard card, Statistic statistic) : card(std::move(card)), statistic(std::move(statistic)) { }

    ShareCard card;
    /// The statistic as shown (its month form for years counted by month).
    Statistic statistic;
    ChartStyle style = ChartStyle::bar;
    /// The colour of every row key of the chart and the list.
    std::map<std::string, QColor> colors;
    std::map<std::string, std::string> lensBrands;
    std::optional<double> lensCropFactor;
    std::optional<SplitSummary> split;
    std::map<std::string, QColor> splitColors;
    std::map<std::string, QColor> splitTextColors;
    /// Present only when the style is over time.
    std::optional<OverTimeSummary> overTime;
    AccentColors accent;
    /// The product's web address for the footer, its domain name only; none leaves it out.
    QString webAddress;
};

} // namespace corvel
