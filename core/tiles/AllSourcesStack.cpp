/*
 * Walks the counts once, skipping zeros, which also keeps the modulo from dividing by zero; counts
 * 5, 0, 1, 4 give (0, 1), (2, 0), (3, 3).
 */
#include "tiles/AllSourcesStack.h"

namespace corvel::AllSourcesStack {

std::vector<Pick> picks(const std::vector<std::size_t>& imageCounts)
{
    std::vector<Pick> result;
    for (std::size_t stack = 0; stack < imageCounts.size() && result.size() < mostStacks; ++stack) {
        const std::size_t count = imageCounts[stack];
        if (count == 0) {
            continue;
        }
        result.push_back({stack, (result.size() + 1) % count});
    }
    return result;
}

} // namespace corvel::AllSourcesStack
