#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "statistics/StatisticsModels.h"

namespace corvel {

class Library;

/// What the statistics models are told about the library, read from its current state.
namespace StatisticsFeed {

/// The scanned sources in display order.
std::vector<StatisticsModels::Source> sources(const Library& library);
/// The record ids whose numbers fill in live: a first scan or the header pass runs on them.
std::set<std::int64_t> liveRecordIds(const Library& library);
/// A scan runs, or the Apple Photos header pass does.
bool isScanning(const Library& library);
/// The library's id of the source with store row `recordId`.
std::optional<std::string> sourceId(const Library& library, std::int64_t recordId);

} // namespace StatisticsFeed

} // namespace corvel
