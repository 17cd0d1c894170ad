#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/LibrarySource.h"
#include "store/MediaItem.h"

namespace corvel {

/// The built-in sample library: 2000 invented items over 2016 to 2025, made from fixed tables and a
/// seeded generator, so that every scan yields exactly the same items in the same order. It reads
/// nothing and cannot fail on its own.
class SampleSource {
public:
    /// The number of items delivered.
    using ScanSummary = std::int64_t;

    static constexpr const char* kind = "sample";

    std::string name() const { return "Sample library"; }
    std::string location() const { return "sample"; }

    /// Hands every generated item to the sink in order; returns their number.
    ScanSummary scan(const ItemSink& sink);

    /// Announces the number of items once, then does what `scan` does.
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink);

    /// The whole library, in final order with ids "sample-00001" to "sample-02000".
    static std::vector<MediaItem> makeSampleItems();

    /// One SplitMix64 step: advances `state` and returns the mixed value modulo `bound` (> 0).
    static std::uint64_t nextRandom(std::uint64_t bound, std::uint64_t& state);

    static constexpr std::uint64_t seed = 0x5eed2026;
};

static_assert(LibrarySource<SampleSource>);

} // namespace corvel
