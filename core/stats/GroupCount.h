#pragma once

#include <string>

#include "platform/Hasher.h"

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
        corvel::Hasher hasher;
        hasher.combine(count.key);
        hasher.combine(count.value);
        hasher.combine(count.isUnknown);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
