#pragma once

#include <string>
#include <vector>

#include "platform/Hasher.h"

namespace corvel {

/// What a count measures in each group: an SQL aggregate over the group's rows.
struct Measure {
    std::string id;
    std::string name;
    std::string aggregate;

    /// The number of items, the one measure every statistic uses.
    static const Measure& itemCount();
    /// Every built-in measure.
    static const std::vector<Measure>& all();

    friend bool operator==(const Measure&, const Measure&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::Measure> {
    std::size_t operator()(const corvel::Measure& measure) const noexcept
    {
        corvel::Hasher hasher;
        hasher.combine(measure.id);
        hasher.combine(measure.name);
        hasher.combine(measure.aggregate);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
