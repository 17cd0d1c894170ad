/*
 * Gathers a statistics screen's state into one self-contained card content, taking the card,
 * statistic and lens facts from the model and the rest from what is shown.
 */
#include "share/ShareCardContents.h"

#include "charts/StatisticsTexts.h"

namespace corvel {

std::optional<ShareCardContent> shareCardContent(
    const StatisticsModel& model, const ShownStatistic& shown, const AccentColors& accent, const QString& webAddress)
{
    std::optional<ShareCard> card = model.shareCard();
    if (!card || !shown.summary) {
        return std::nullopt;
    }
    // The card is moved out here, so the optional must not be read below.
    ShareCardContent content(std::move(*card), model.shownStatistic(shown.selected));
    content.style = shown.style;
    // The chart's colours first: a key both draw keeps the chart's.
    content.colors = mergeColorMaps(shown.chartColors, shown.listColors);
    content.lensBrands = model.lensBrands();
    content.lensCropFactor = model.lensCropFactor();
    content.split = shown.split;
    content.splitColors = shown.splitColors;
    content.splitTextColors = shown.splitTextColors;
    // The card's list draws heat cells whenever this value is present, so other styles must leave
    // it empty.
    if (shown.style == ChartStyle::overTime) {
        content.overTime = shown.overTime;
    }
    content.accent = accent;
    content.webAddress = webAddress;
    return content;
}

} // namespace corvel
