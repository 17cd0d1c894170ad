#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "readers/photos/ICloudEstimate.h"
#include "readers/photos/PhotoLibrary.h"

namespace corvel {

/// Whether to offer reading the Photos library file: a short, evenly spread probe of the pending
/// photos right after the first Apple Photos scan, and the rule that turns it into a yes or no.
namespace ICloudSheet {

inline constexpr std::size_t sampleLimit = 200;
inline constexpr std::size_t sliceSize = 20;
inline constexpr std::chrono::seconds probeBudget{3};
inline constexpr std::int64_t minimumProbed = 20;
inline constexpr double minimumShare = 0.2;

/// At most `limit` identifiers spread evenly over `ids`, the first always among them; all of them
/// when `limit` is not positive or not below their count.
std::vector<std::string> sample(const std::vector<std::string>& ids, std::int64_t limit);

/// Probes a sample of `ids` slice by slice until the sample is done, `budget` has passed on
/// `clock` (checked before each slice) or `isCancelled` says so. Never throws.
template <typename Clock>
ICloudEstimate estimate(const std::vector<std::string>& ids, const HeadersFunction& headers,
    typename Clock::duration budget, Clock& clock, const IsCancelled& isCancelled)
{
    const std::vector<std::string> probe = sample(ids, static_cast<std::int64_t>(sampleLimit));
    const auto start = clock.now();
    ICloudEstimate result;
    std::size_t offset = 0;
    while (offset < probe.size()) {
        if (isCancelled && isCancelled()) {
            break;
        }
        if (!(clock.now() - start < budget)) {
            break;
        }
        const std::size_t end = std::min(offset + sliceSize, probe.size());
        const std::vector<std::string> slice(
            probe.begin() + static_cast<std::ptrdiff_t>(offset), probe.begin() + static_cast<std::ptrdiff_t>(end));
        const PhotoLibrary::HeaderResults results = headers(slice);
        for (const std::string& id : slice) {
            const auto found = results.find(id);
            const auto outcome
                = found == results.end() ? PhotoLibrary::HeaderResult::Outcome::failed : found->second.outcome;
            switch (outcome) {
            case PhotoLibrary::HeaderResult::Outcome::header:
                ++result.local;
                break;
            case PhotoLibrary::HeaderResult::Outcome::notLocal:
                ++result.notLocal;
                break;
            case PhotoLibrary::HeaderResult::Outcome::failed:
                ++result.failed;
                break;
            }
        }
        offset = end;
    }
    return result;
}

/// Whether the offer is worth making: some photos only in iCloud, no flag against it, enough
/// placed photos, and a large enough share of them in iCloud.
bool shouldOffer(const ICloudEstimate& estimate, bool skipped, bool offerEnabled, bool hasLibraryFile, bool declined);

/// True when there is an Apple Photos source that saw iCloud-only photos, and no library file is
/// chosen or being read.
bool canAddDetails(bool hasApplePhotos, bool sawICloudOnly, bool hasLibraryFile, bool isReading);

} // namespace ICloudSheet

} // namespace corvel
