/*
 * Picks the photos to probe and decides from the resulting counts whether to offer reading the
 * library file.
 */
#include "readers/photos/ICloudSheet.h"

namespace corvel::ICloudSheet {

std::vector<std::string> sample(const std::vector<std::string>& ids, std::int64_t limit)
{
    const auto count = static_cast<std::int64_t>(ids.size());
    if (limit <= 0 || limit >= count) {
        return ids;
    }
    // The step is above 1 here, so no id is taken twice. For 500 ids and a limit of 200 it is 2.5,
    // giving positions 0, 2, 5, 7 and so on up to 497.
    const double step = static_cast<double>(count) / static_cast<double>(limit);
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(limit));
    for (std::int64_t i = 0; i < limit; ++i) {
        result.push_back(ids[static_cast<std::size_t>(static_cast<double>(i) * step)]);
    }
    return result;
}

bool shouldOffer(const ICloudEstimate& estimate, bool skipped, bool offerEnabled, bool hasLibraryFile, bool declined)
{
    if (estimate.notLocal <= 0 || skipped || !offerEnabled || hasLibraryFile || declined) {
        return false;
    }
    // Too few placed photos give no reliable share: 19 never lead to an offer, while 20 with 4 in
    // iCloud just reach 0.2.
    if (estimate.probed() < minimumProbed) {
        return false;
    }
    return static_cast<double>(estimate.notLocal) / static_cast<double>(estimate.probed()) >= minimumShare;
}

bool canAddDetails(bool hasApplePhotos, bool sawICloudOnly, bool hasLibraryFile, bool isReading)
{
    return hasApplePhotos && sawICloudOnly && !hasLibraryFile && !isReading;
}

} // namespace corvel::ICloudSheet
