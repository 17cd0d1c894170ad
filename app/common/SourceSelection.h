#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace corvel {

/// A source's row id in the store, as a tile, the root view and the statistics models pass it on.
struct SourceRecordId {
    std::int64_t value = 0;

    friend auto operator<=>(const SourceRecordId&, const SourceRecordId&) = default;
};

/// What a statistics screen counts: one source, or all sources together when absent.
using SourceSelection = std::optional<SourceRecordId>;

/// The row id the store's reads take, absent for all sources.
inline std::optional<std::int64_t> recordIdOf(const SourceSelection& selection)
{
    return selection ? std::optional<std::int64_t>(selection->value) : std::nullopt;
}

} // namespace corvel
