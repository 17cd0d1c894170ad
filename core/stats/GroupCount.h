#pragma once

#include <string>

#include "stats/HashCombine.h"

namespace corvel {

/// One group of a count: its key, the measured value and whether the key is the unknown key.
struct GroupCount {
    std::string key;
    double value = 0;
    bool isUnknown = false;

    friend bool operator==(const GroupCount&, const GroupCount&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::GroupCount> {
    std::size_t operator()(const corvel::GroupCount& count) const noexcept
    {
        std::size_t seed = 0;
        corvel::hashCombine(seed, count.key);
        corvel::hashCombine(seed, count.value);
        corvel::hashCombine(seed, count.isUnknown);
        return seed;
    }
};
