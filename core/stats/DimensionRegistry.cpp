/*
 * Keeps dimensions and measures in two lists that share the same replace and lookup helpers.
 * Registration order is list order, and lookups hand out copies, so changing a result leaves the
 * registry as it was.
 */
#include "stats/DimensionRegistry.h"

#include <algorithm>

namespace corvel {

namespace {

template <typename Entry> void replaceById(std::vector<Entry>& entries, Entry entry)
{
    // The erase must come first, since it reads `entry.id` before the entry is moved from. A
    // replaced entry does not keep its place: registering "lens" again moves it from third to
    // last.
    std::erase_if(entries, [&entry](const Entry& existing) { return existing.id == entry.id; });
    entries.push_back(std::move(entry));
}

template <typename Entry> std::optional<Entry> findById(const std::vector<Entry>& entries, std::string_view id)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (found == entries.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace

DimensionRegistry DimensionRegistry::builtIn()
{
    DimensionRegistry registry;
    for (const Dimension& dimension : Dimension::builtIn()) {
        registry.registerDimension(dimension);
    }
    registry.registerMeasure(Measure::itemCount());
    return registry;
}

void DimensionRegistry::registerDimension(Dimension dimension)
{
    replaceById(dimensions, std::move(dimension));
}

void DimensionRegistry::registerMeasure(Measure measure)
{
    replaceById(measures, std::move(measure));
}

std::optional<Dimension> DimensionRegistry::dimension(std::string_view id) const
{
    return findById(dimensions, id);
}

std::optional<Measure> DimensionRegistry::measure(std::string_view id) const
{
    return findById(measures, id);
}

} // namespace corvel
