#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "stats/DateRange.h"

namespace corvel {

class Defaults;

/// "dateRange." + the source id in decimal, or "dateRange.all" for all sources together.
std::string dateRangeKey(std::optional<std::int64_t> sourceId);

/// The chosen date range of each source selection, remembered in the user defaults as JSON data.
class DateRangeMemory {
public:
    explicit DateRangeMemory(Defaults& defaults) : m_defaults(defaults) { }

    /// The remembered range; absent when none is stored or the stored data does not decode.
    std::optional<DateRange> load(std::optional<std::int64_t> sourceId) const;
    /// Remembers `range`, or forgets the selection's range when there is none.
    void save(const std::optional<DateRange>& range, std::optional<std::int64_t> sourceId);
    /// Forgets the range of every source id not in `keep`; "dateRange.all" and keys whose rest is
    /// not a number stay.
    void prune(const std::set<std::int64_t>& keep);

private:
    Defaults& m_defaults;
};

} // namespace corvel
