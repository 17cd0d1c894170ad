#pragma once

#include <optional>
#include <string>

#include "stats/Statistic.h"
#include "stats/StatisticSummary.h"

namespace corvel {

class StatisticsModel;

/// What the statistics screen says about the state of its counts, in its own words.
namespace StatisticsWording {

/// Why the chart of `statistic` shows nothing: an empty range, no sources, a scan still running,
/// nothing recorded.
std::string emptyMessage(
    const StatisticsModel& model, const Statistic& statistic, const std::optional<StatisticSummary>& summary);
/// How many Apple Photos camera details are read, for a statistic that needs them, while some are
/// missing.
std::optional<std::string> coverageNote(const StatisticsModel& model, const Statistic& statistic);

} // namespace StatisticsWording

} // namespace corvel
