#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Hasher.h"
#include "stats/DateRange.h"
#include "store/MediaKind.h"
#include "store/SourceRecord.h"

namespace corvel {

class MediaStore;

/// Which items a count takes in.
struct FilterSet {
    /// Absent: every item in the store, the sample library's included; present but empty: none.
    std::optional<std::set<std::int64_t>> sourceIds;
    /// An empty set counts no item.
    std::set<MediaKind> mediaKinds;
    /// A cleaned lens name: only items whose cleaned lens equals it.
    std::optional<std::string> lens;
    /// Only items whose capture month lies within the range.
    std::optional<DateRange> dateRange;

    /// Every source but the sample library (an empty id set when there is none), with `mediaKinds`.
    /// Throws the store's read error.
    static FilterSet realSources(const MediaStore& store, std::set<MediaKind> mediaKinds);
    /// The same over the source rows `sources`.
    static FilterSet realSources(const std::vector<SourceRecord>& sources, std::set<MediaKind> mediaKinds);

    friend bool operator==(const FilterSet&, const FilterSet&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::FilterSet> {
    std::size_t operator()(const corvel::FilterSet& filter) const noexcept
    {
        corvel::Hasher hasher;
        hasher.combine(filter.sourceIds.has_value());
        if (filter.sourceIds) {
            for (std::int64_t id : *filter.sourceIds) {
                hasher.combine(id);
            }
        }
        for (corvel::MediaKind kind : filter.mediaKinds) {
            hasher.combine(kind);
        }
        hasher.combine(filter.lens);
        hasher.combine(filter.dateRange);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
