#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Hasher.h"
#include "stats/GroupCount.h"
#include "stats/SplitCount.h"

namespace corvel {

/// The split values of a split count in series order: largest total first, equal totals by key in
/// UTF-8 byte order. Rows without a bar key take no part.
struct SeriesOrder {
    std::vector<GroupCount> values; ///< one per split value, with its total
    std::int64_t unknown = 0; ///< the items with a bar key but no split value

    SeriesOrder() = default;
    explicit SeriesOrder(const std::vector<SplitCount>& rows);

    friend bool operator==(const SeriesOrder&, const SeriesOrder&) = default;
    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;
};

} // namespace corvel

template <> struct std::hash<corvel::SeriesOrder> {
    std::size_t operator()(const corvel::SeriesOrder& order) const noexcept
    {
        return static_cast<std::size_t>(order.hashValue());
    }
};
