#pragma once

#include <array>
#include <cstdint>

#include "store/MediaItem.h"

namespace corvel {

/// A 128-bit fingerprint of everything the store keeps of one item: its 29 fields, albums,
/// keywords, people and attributes, each list in its own order and every value with its type.
/// Stored with the item, it lets a rescan leave an item whose fingerprint did not change in place.
using ItemDigest = std::array<std::uint8_t, 16>;

/// The fingerprint of `item`. Equal items give equal fingerprints; a changed field, list entry or
/// value type gives another one.
ItemDigest itemDigest(const MediaItem& item);

} // namespace corvel
