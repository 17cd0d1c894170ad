#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "stats/Dimension.h"
#include "stats/Measure.h"

namespace corvel {

/// A small list of known dimensions and measures, looked up by id. Ids stay unique: registering
/// one replaces every entry of the same id.
struct DimensionRegistry {
    std::vector<Dimension> dimensions;
    std::vector<Measure> measures;

    /// The fourteen built-in dimensions in their order, then the item count.
    static DimensionRegistry builtIn();

    /// Removes every dimension with the same id, then appends `dimension` at the end.
    void registerDimension(Dimension dimension);
    /// Removes every measure with the same id, then appends `measure` at the end.
    void registerMeasure(Measure measure);

    /// The first dimension whose id is exactly `id`.
    std::optional<Dimension> dimension(std::string_view id) const;
    /// The first measure whose id is exactly `id`.
    std::optional<Measure> measure(std::string_view id) const;
};

} // namespace corvel
