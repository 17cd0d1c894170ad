#pragma once

#include <cstdint>

namespace corvel {

/// What a probe of pending photos found: originals on this computer, originals only in iCloud, and
/// photos whose original could not be placed.
struct ICloudEstimate {
    std::int64_t local = 0;
    std::int64_t notLocal = 0;
    std::int64_t failed = 0;

    /// The photos whose original was placed, here or in iCloud.
    std::int64_t probed() const { return local + notLocal; }

    /// The share of placed photos that are only in iCloud; 0 when none was placed.
    double notLocalShare() const
    {
        const std::int64_t placed = probed();
        return placed <= 0 ? 0.0 : static_cast<double>(notLocal) / static_cast<double>(placed);
    }

    friend bool operator==(const ICloudEstimate&, const ICloudEstimate&) = default;
};

} // namespace corvel
