#pragma once

#include <cstdint>

namespace corvel {

class DatabaseConnection;

/// Which version of the readers' rules wrote a source's items. The rules are how a reader turns a
/// file, a catalogue document or a library asset into an item: which values it reads, the ranges
/// it believes, the sizes it takes. A rescan trusts what it stored for an unchanged file, so items
/// written under older rules would keep their old values for good; instead, a source whose items
/// were written under an older version is read again whole at its next scan, and the import then
/// records the current version with it.
namespace ReaderRules {

/// Raise it with every change to a reader that changes what it stores for the same input. Stores
/// made before the version was kept hold 0 for every source.
inline constexpr std::int64_t currentVersion = 4;

/// Whether the source's items were written under the current rules; false for a missing source.
/// Runs inside an access the caller holds.
bool isCurrent(DatabaseConnection& db, std::int64_t sourceId);

} // namespace ReaderRules

} // namespace corvel
