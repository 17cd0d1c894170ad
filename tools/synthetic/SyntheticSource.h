#pragma once

#include <cstdint>
#include <string>

#include "store/LibrarySource.h"
#include "store/MediaItem.h"

namespace corvel {

/// A reader that yields `count` realistic invented items from a seed: makes, models, lenses and
/// focal lengths of real camera families, capture dates over thirty years, positions, albums,
/// keywords, people and attributes. Item i depends only on the seed and i, so the same seed and
/// count always give the same items, and any item can be made on its own.
class SyntheticSource {
public:
    using ScanSummary = std::int64_t;
    static constexpr const char* kind = "synthetic";

    SyntheticSource(std::uint64_t seed, std::int64_t count, std::string location = "synthetic");

    std::string name() const { return "Synthetic library"; }
    std::string location() const { return m_location; }

    /// Emits every item; returns the number emitted.
    ScanSummary scan(const ItemSink& sink) const;
    /// Announces `count`, then emits every item.
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink) const;

    /// Item `index` (0 to count - 1) of this seed.
    MediaItem item(std::int64_t index) const;

    std::int64_t count() const noexcept { return m_count; }

private:
    std::uint64_t m_seed;
    std::int64_t m_count;
    std::string m_location;
};

} // namespace corvel
