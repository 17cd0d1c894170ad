/*
 * Builds a snapshot on first request and returns copies of it until the generation changes or live
 * mode begins; while live, requests get a default-constructed one.
 */
#include "stats/SnapshotKeeper.h"

namespace corvel {

CountingSnapshot SnapshotKeeper::snapshot()
{
    if (m_live) {
        return {};
    }
    if (!m_current) {
        m_current = CountingSnapshot::of(m_store);
    }
    return *m_current;
}

void SnapshotKeeper::setGeneration(int generation)
{
    if (generation != m_generation) {
        m_generation = generation;
        m_current.reset();
    }
}

void SnapshotKeeper::setLive(bool live)
{
    m_live = live;
    if (live) {
        m_current.reset();
    }
}

} // namespace corvel
