#pragma once

#include <cstddef>
#include <vector>

namespace corvel {

/// Which photos the all-sources tile shows, given the number of photos in each real source's
/// stack in display order.
namespace AllSourcesStack {

struct Pick {
    std::size_t stack = 0; // index into the given counts
    std::size_t image = 0;

    friend bool operator==(const Pick&, const Pick&) = default;
};

inline constexpr std::size_t mostStacks = 3;

/// One photo from each of the first three stacks that hold any: from the j-th of them its image
/// (j + 1) mod its count, so that the mix differs from each source's own top photo. Stacks without
/// photos are passed over; no stack with photos gives no picks.
std::vector<Pick> picks(const std::vector<std::size_t>& imageCounts);

} // namespace AllSourcesStack

} // namespace corvel
