#pragma once

namespace corvel {

/// One part of the observable state of the library or of the Apple Photos coordinator, or one of
/// the two counters that tell the statistics side to refresh.
enum class LibraryChange : unsigned {
    sources = 1U << 0U,
    notices = 1U << 1U,
    firstScans = 1U << 2U,
    resetting = 1U << 3U,
    completedFirstScan = 1U << 4U,
    completedTileRescan = 1U << 5U,
    liveGeneration = 1U << 6U,
    scanGeneration = 1U << 7U,
    headerPass = 1U << 8U,
    photosLibraryFile = 1U << 9U,
    photosAccess = 1U << 10U,
    readingICloudDetails = 1U << 11U,
    iCloudOffer = 1U << 12U,
    photosDatabaseMessage = 1U << 13U,
};

/// The changes marked since they were last signalled.
class LibraryChanges {
public:
    void add(LibraryChange change) noexcept { m_bits |= static_cast<unsigned>(change); }
    bool contains(LibraryChange change) const noexcept { return (m_bits & static_cast<unsigned>(change)) != 0; }

private:
    unsigned m_bits = 0;
};

} // namespace corvel
