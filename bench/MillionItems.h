#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "SyntheticSource.h"
#include "store/MediaStore.h"

namespace corvel {

/// Three synthetic libraries of a million items together (450k, 350k and 200k), the store the
/// statistics benchmarks count over.
inline void fillMillionItems(MediaStore& store)
{
    const std::pair<std::uint64_t, std::int64_t> libraries[] = {{11, 450'000}, {12, 350'000}, {13, 200'000}};
    for (const auto& [seed, count] : libraries) {
        SyntheticSource source(seed, count, "synthetic-" + std::to_string(seed));
        store.importSource(source);
    }
}

} // namespace corvel
