#pragma once

#include <set>
#include <vector>

#include "common/SourceSelection.h"
#include "statsmodel/StatisticsModels.h"

namespace corvel {

class ApplePhotosCoordinator;
class Library;

/// What the statistics models are told about the library, read from its current state.
namespace StatisticsFeed {

/// The scanned sources in display order.
std::vector<StatisticsModels::Source> sources(const Library& library);
/// The record ids whose numbers fill in live: a first scan or the header pass runs on them.
std::set<SourceRecordId> liveRecordIds(const Library& library);
/// A scan runs, or the Apple Photos header pass does.
bool isScanning(const Library& library, const ApplePhotosCoordinator& applePhotos);

} // namespace StatisticsFeed

} // namespace corvel
