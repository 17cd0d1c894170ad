#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Hasher.h"
#include "stats/Dimension.h"
#include "stats/GroupCount.h"

namespace corvel {

/// One row of a count by two dimensions at once: a bar key, a split value and their items.
struct SplitCount {
    std::string key; ///< the bar key; the bar dimension's unknown key when absent
    std::optional<std::string> splitKey; ///< the split value; absent for items without one
    std::int64_t value = 0; ///< the measure over the items of this pair
    bool isUnknown = false; ///< `key` is the bar dimension's unknown key

    /// Totals per split value over all rows (absent values under the split dimension's unknown key),
    /// in the split dimension's order, the unknown key last.
    static std::vector<GroupCount> splitTotals(const std::vector<SplitCount>& rows, const Dimension& split);

    /// Totals per bar key over all rows, in the dimension's order, the unknown key last.
    static std::vector<GroupCount> keyTotals(const std::vector<SplitCount>& rows, const Dimension& dimension);

    friend bool operator==(const SplitCount&, const SplitCount&) = default;
    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;
};

} // namespace corvel

template <> struct std::hash<corvel::SplitCount> {
    std::size_t operator()(const corvel::SplitCount& count) const noexcept
    {
        return static_cast<std::size_t>(count.hashValue());
    }
};
