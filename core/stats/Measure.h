#pragma once

#include <string>
#include <vector>

#include "stats/HashCombine.h"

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
        std::size_t seed = 0;
        corvel::hashCombine(seed, measure.id);
        corvel::hashCombine(seed, measure.name);
        corvel::hashCombine(seed, measure.aggregate);
        return seed;
    }
};
