#pragma once

#include <QString>

#include <optional>

#include "appearance/AccentColors.h"
#include "share/ShareCardContent.h"
#include "statsmodel/ShownStatistic.h"

namespace corvel {

/// The picture card of what a statistics screen shows: none until its statistic is counted, or when
/// no photo was counted.
std::optional<ShareCardContent> shareCardContent(
    const StatisticsModel& model, const ShownStatistic& shown, const AccentColors& accent, const QString& webAddress);

} // namespace corvel
