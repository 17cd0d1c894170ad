#include "movies/MovieFragmentIndex.h"

#include <algorithm>

namespace corvel {

bool MovieFragmentIndex::add(std::int64_t place)
{
    if (m_overLimits || ++m_named > largestPlacesNamed) {
        m_overLimits = true;
        return false;
    }
    const auto at = std::lower_bound(m_places.begin(), m_places.end(), place);
    if (at != m_places.end() && *at == place) {
        return true;
    }
    m_moved += m_places.end() - at;
    // Checked before the insertion, so that the walk itself never moves more than it allows.
    if (m_moved > largestEntriesMoved || static_cast<std::int64_t>(m_places.size()) >= largestEntryCount) {
        m_overLimits = true;
        return false;
    }
    m_places.insert(at, place);
    return check();
}

bool MovieFragmentIndex::readRun(std::int64_t place)
{
    if (m_overLimits) {
        return false;
    }
    const auto after = std::upper_bound(m_places.begin(), m_places.end(), place);
    m_searched += (m_places.end() - after) * std::max<std::int64_t>(m_tracks, 1);
    return check();
}

bool MovieFragmentIndex::addTrack()
{
    if (m_overLimits) {
        return false;
    }
    ++m_tracks;
    return check();
}

bool MovieFragmentIndex::check()
{
    const auto entries = static_cast<std::int64_t>(m_places.size());
    m_overLimits = entries * std::max<std::int64_t>(m_tracks, 1) > largestTrackRecordCount
                   || m_searched > largestEntriesSearched;
    return !m_overLimits;
}

} // namespace corvel
