#pragma once

#include <optional>

#include "stats/CountingSnapshot.h"

namespace corvel {

class MediaStore;

/// Keeps the one statistics snapshot of the data now stored, which every statistics model counts
/// from: kept for one scan generation and dropped when it changes, and none at all while a first
/// scan or the header pass adds items (counts then read SQL, so they never lag the store). Used from
/// one thread, the one that starts the counts; the snapshots it hands out travel to any.
class SnapshotKeeper {
public:
    explicit SnapshotKeeper(const MediaStore& store) : m_store(store) { }

    /// The snapshot of the data now stored, made on first need.
    CountingSnapshot snapshot();

    /// Stored data changed: the snapshot goes, and the next one is made when first needed.
    void setGeneration(int generation);
    /// Whether the stored data grows live; while it does, there is no snapshot.
    void setLive(bool live);

private:
    const MediaStore& m_store;
    int m_generation = 0;
    bool m_live = false;
    std::optional<CountingSnapshot> m_current;
};

} // namespace corvel
