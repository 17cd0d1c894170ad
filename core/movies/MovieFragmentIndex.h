#pragma once

#include <cstdint>
#include <vector>

namespace corvel {

/// What libavformat's index of a movie's fragments will cost it, counted ahead as a walk meets
/// what it indexes. libavformat keeps one entry for every distinct place a fragment is said to
/// start (each movie fragment box, each reference of a segment index, each entry of a fragment
/// random access table), sorted by place, with a record of 56 bytes for every track of the movie
/// in each. Every place named is looked up in the index, named before or not; an entry placed
/// before others moves all those after it; and each track run it reads looks through the entries
/// after its own fragment's. A forged file of thin fragments over many
/// tracks, or of segment references that fall, costs it gigabytes or minutes: past the limits
/// below it is refused.
///
/// Places are signed, as libavformat reads them: a segment index or a random access table may name
/// one before the start of the file, which sorts before all others.
///
/// A camera or screen recorder writes up to a few thousand fragments of one or two tracks, their
/// segment references in the order of the fragments.
class MovieFragmentIndex {
public:
    static constexpr std::int64_t largestEntryCount = 100000;
    /// Entries times tracks: 2,000,000 records are 112 MB.
    static constexpr std::int64_t largestTrackRecordCount = 2000000;
    /// Entries moved by entries placed before them, and entries looked through by track runs.
    static constexpr std::int64_t largestEntriesMoved = 20000000;
    static constexpr std::int64_t largestEntriesSearched = 200000000;
    /// Places named, each a search of the index whether it was named before or not.
    static constexpr std::int64_t largestPlacesNamed = 2000000;

    /// A fragment said to start at `place`; false once the index is past its limits.
    bool add(std::int64_t place);
    /// A track run in the fragment whose box starts at `place`; false once past the limits.
    bool readRun(std::int64_t place);
    /// One more track; false once past the limits.
    bool addTrack();

    bool overLimits() const { return m_overLimits; }

private:
    bool check();

    std::vector<std::int64_t> m_places;
    std::int64_t m_tracks = 0;
    std::int64_t m_moved = 0;
    std::int64_t m_searched = 0;
    std::int64_t m_named = 0;
    bool m_overLimits = false;
};

} // namespace corvel
