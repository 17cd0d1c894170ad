#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/Hasher.h"

namespace corvel {

/// How far an import has come: items stored so far and the total the reader announced, if any.
struct ImportProgress {
    std::int64_t itemsRead = 0;
    std::optional<std::int64_t> expectedTotal;

    /// Items read over the announced total, capped at 1; absent without a positive total.
    std::optional<double> fraction() const
    {
        if (!expectedTotal || *expectedTotal <= 0) {
            return std::nullopt;
        }
        return std::min(1.0, static_cast<double>(itemsRead) / static_cast<double>(*expectedTotal));
    }

    friend bool operator==(const ImportProgress&, const ImportProgress&) = default;

    std::uint64_t hashValue() const
    {
        Hasher hasher;
        hasher.combine(itemsRead);
        hasher.combineOptional(expectedTotal);
        return hasher.finalize();
    }
};

} // namespace corvel
