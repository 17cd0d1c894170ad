#include "movies/MovieBoxes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/basicio.hpp>
#pragma GCC diagnostic pop

#include "movies/CompressedMovieHeader.h"
#include "movies/MovieFragmentIndex.h"
#include "movies/SampleEntry.h"
#include "readers/BmffBox.h"

namespace corvel::MovieBoxes {

namespace {

// The boxes whose content libavformat's QuickTime and MP4 demuxer reads as boxes in their turn with
// no more ado, wherever they stand. The movie, track, fragment, metadata, sound description and
// compressed movie boxes have rules of their own below.
constexpr std::array<std::string_view, 12> containers{
    "dinf", "edts", "mdia", "minf", "mvex", "stbl", "traf", "tref", "udta", "sinf", "schi", "ilst"};

// The handler of a meta box stands right at its start in a QuickTime movie and after its version
// and flags in an MP4 file; libavformat finds it by reading four bytes at a time.
constexpr std::uint64_t handlerSearchBlock = 64 * 1024;

// Boxes of codec data that libavformat reads as boxes when they hold one field order box.
constexpr std::array<std::string_view, 4> codecData{"avcC", "hvcC", "glbl", "av1C"};

// libavformat refuses a sample description that counts more entries than this.
constexpr std::uint64_t largestEntryCount = 1024;

// After the boxes of a run shorter than this, libavformat skips to the run's end wherever they
// stopped; in a longer one it stays where they stopped.
constexpr std::uint64_t largestSkippedRun = 0x7ffff;

// A free box that starts so was written by one streaming server, whose fragment random access
// table libavformat then reads from the end of the file at the first fragment.
constexpr std::string_view randomAccessMark{"Anevia\x1a\x1a", 8};

// A box as libavformat takes it: its type once renamed, where it starts, where its content starts
// and where it ends. A header that `ends` its parent's walk (a track or media data box out of
// place, or a size too small for a box) leaves libavformat at `content`.
struct Box {
    std::string type;
    std::uint64_t start = 0;
    std::uint64_t content = 0;
    std::uint64_t end = 0;
    bool ends = false;
};

// What a top-level movie fragment box has shown so far.
struct FragmentParts {
    bool header = false;
    bool trackHeader = false;
};

// Where a walk reads: the file, or a compressed movie header inflated in memory.
struct Source {
    const BmffReader& reader;
    bool inflated = false;
};

class Walk {
public:
    explicit Walk(const BmffReader& file) : m_file(file) { }

    bool run()
    {
        const Source file{m_file};
        children(file, 0, m_file.size(), 0, "root");
        // Without a movie box, libavformat reads the whole file again, and takes a free box that
        // holds a movie header for the movie box this time.
        if (!m_movieFound) {
            m_secondPass = true;
            children(file, 0, m_file.size(), 0, "root");
        }
        return !m_overLimits;
    }

private:
    // The boxes in [begin, end) of a box of type `parent`, read as libavformat reads them: a box
    // that claims more than is left is cut to what is left, one of size 0 runs to the end, and
    // the first header that cannot be read ends the walk of its parent. Where libavformat stops.
    std::uint64_t children(
        const Source& source, std::uint64_t begin, std::uint64_t end, int level, std::string_view parent)
    {
        std::uint64_t offset = begin;
        while (!m_overLimits && offset + 8 <= end) {
            const std::optional<Box> box = boxAt(source.reader, offset, end, parent);
            if (!box) {
                return offset;
            }
            if (box->ends) {
                return box->content;
            }
            if (!admit(*box)) {
                m_overLimits = true;
                return offset;
            }
            visit(source, *box, end, level, parent);
            offset = box->end;
        }
        return offset;
    }

    std::optional<Box> boxAt(
        const BmffReader& reader, std::uint64_t offset, std::uint64_t end, std::string_view parent) const
    {
        std::array<std::uint8_t, 16> header{};
        if (!reader.read(offset, std::span(header).first(8))) {
            return std::nullopt;
        }
        Box box{std::string(reinterpret_cast<const char*>(&header[4]), 4), offset, offset + 8, 0};
        const std::uint64_t size32 = BmffFields(header).integer(4).value_or(0);
        if ((box.type == "hoov" || (box.type == "free" && m_secondPass)) && size32 >= 8) {
            const std::string first = reader.text(offset + 12, 4);
            if (first.empty()) {
                return std::nullopt;
            }
            if (first == "mvhd" || first == "cmov") {
                box.type = "moov";
            }
        }
        // A track or media data box anywhere but at the top or in a movie box ends its parent;
        // libavformat steps back to its header.
        if (parent != "root" && parent != "moov" && (box.type == "trak" || box.type == "mdat")) {
            box.content = offset;
            box.ends = true;
            return box;
        }
        auto size = static_cast<std::int64_t>(size32);
        if (size32 == 1 && offset + 16 <= end) {
            if (!reader.read(offset + 8, std::span(header).subspan(8, 8))) {
                return std::nullopt;
            }
            size = static_cast<std::int64_t>(BmffFields(std::span(header).subspan(8)).integer(8).value_or(0) - 8);
            box.content = offset + 16;
        }
        if (size == 0) {
            size = static_cast<std::int64_t>(end - box.content) + 8;
        }
        if (size < 8) {
            box.ends = true;
            return box;
        }
        box.end = box.content + std::min(static_cast<std::uint64_t>(size - 8), end - box.content);
        return box;
    }

    bool admit(const Box& box)
    {
        ++m_visited;
        if (box.type == "stsd") {
            m_sampleDescriptionBytes += box.end - box.start;
        } else if (box.type == "pssh") {
            ++m_protectionHeaders;
        }
        return m_visited <= largestBoxCount + m_fragmentBoxes
               && m_sampleDescriptionBytes <= largestSampleDescriptionBytes
               && m_protectionHeaders <= largestProtectionHeaderCount;
    }

    void visit(const Source& source, const Box& box, std::uint64_t end, int level, std::string_view parent)
    {
        note(box, parent);
        if (box.type == "moov") {
            // libavformat skips every movie box after the first.
            if (!m_movieFound) {
                enter(source, box, box.content, level);
                m_movieFound = true;
            }
        } else if (box.type == "moof") {
            fragment(source, box, end, level);
        } else if (box.type == "trak") {
            track(source, box, level);
        } else if (box.type == "hdlr") {
            handler(source.reader, box);
        } else if (box.type == "trun") {
            trackRun(source.reader, box);
        } else if (box.type == "sidx") {
            segmentIndex(source.reader, box);
        } else if (box.type == "cmov") {
            compressedHeader(source, box, level);
        } else if (box.type == "stsd") {
            sampleDescriptions(source, box, level);
        } else if (box.type == "keys" && parent == "meta") {
            metadataKeys(source.reader, box);
        } else if (box.type == "meta") {
            if (const std::optional<std::uint64_t> start = handlerStart(source.reader, box)) {
                enter(source, box, *start, level);
            }
        } else if (box.type == "wave") {
            if (box.end - box.content > 8) {
                enter(source, box, box.content, level);
            }
        } else if (std::find(containers.begin(), containers.end(), box.type) != containers.end()
                   || wrapsFieldOrder(source.reader, box)) {
            enter(source, box, box.content, level);
        } else {
            noteLeaf(source.reader, box);
        }
    }

    void note(const Box& box, std::string_view parent)
    {
        if (parent == "moof" && box.type == "mfhd") {
            m_fragment.header = true;
        } else if (parent == "traf" && box.type == "tfhd") {
            m_fragment.trackHeader = true;
        }
    }

    // Media data found before the movie box, and the free box of the streaming server's files.
    void noteLeaf(const BmffReader& reader, const Box& box)
    {
        if (box.type == "mdat" && box.end > box.content) {
            m_mediaDataFound = true;
        } else if (box.type == "free" && box.end - box.content >= 8 && !m_movieFound && !m_mediaDataFound
                   && reader.text(box.content, 8) == randomAccessMark) {
            m_randomAccessWanted = true;
        }
    }

    void enter(const Source& source, const Box& box, std::uint64_t start, int level)
    {
        if (level + 1 > deepestLevel) {
            m_overLimits = true;
            return;
        }
        children(source, start, box.end, level + 1, box.type);
    }

    // Every movie fragment box, wherever it stands, has its entry in the index of fragments, at
    // its header's last eight bytes. A top-level one counts as a fragment once its box has shown
    // a fragment header and a track fragment's header; its bytes are those of its box and of the
    // media data right after it.
    void fragment(const Source& source, const Box& box, std::uint64_t end, int level)
    {
        if (m_randomAccessWanted && !m_randomAccessRead) {
            m_randomAccessRead = true;
            randomAccessTable(source.reader);
        }
        m_fragmentPlace = static_cast<std::int64_t>(box.content - 8);
        if (!m_index.add(m_fragmentPlace)) {
            m_overLimits = true;
            return;
        }
        m_fragment = FragmentParts{};
        enter(source, box, box.content, level);
        if (level != 0 || !m_fragment.header || !m_fragment.trackHeader || m_fragments >= largestFragmentCount) {
            return;
        }
        ++m_fragments;
        const std::optional<Box> data = box.end + 8 <= end ? boxAt(source.reader, box.end, end, "root") : std::nullopt;
        const std::uint64_t bytes = (data && !data->ends && data->type == "mdat" ? data->end : box.end) - box.start;
        m_fragmentBoxes += static_cast<std::int64_t>(
            std::clamp<std::uint64_t>(bytes / bytesPerFragmentBox, leastBoxesPerFragment, mostBoxesPerFragment));
    }

    // Each reference of a segment index names the place of a fragment, from the end of the box on;
    // in an index of version 1 the first is a signed distance, and may fall before the file's start.
    // libavformat reads as many as the index counts, past the box's end if need be; past the end
    // of the file they name the same place again.
    void segmentIndex(const BmffReader& reader, const Box& box)
    {
        const auto version = reader.integer(box.content, 1);
        if (!version || *version > 1) {
            return;
        }
        const int wide = *version == 1 ? 8 : 4;
        const std::uint64_t fields = box.content + 12;
        const auto first = reader.integer(fields + static_cast<std::uint64_t>(wide), wide);
        const auto count = reader.integer(fields + 2 * static_cast<std::uint64_t>(wide) + 2, 2);
        if (!first || !count) {
            return;
        }
        // libavformat stops at a place past the largest file offset it can hold.
        constexpr std::int64_t farthest = std::numeric_limits<std::int64_t>::max();
        const auto distance = static_cast<std::int64_t>(*first);
        const auto end = static_cast<std::int64_t>(box.end);
        if (distance > farthest - end) {
            return;
        }
        std::int64_t place = end + distance;
        std::uint64_t at = fields + 2 * static_cast<std::uint64_t>(wide) + 4;
        for (std::uint64_t entry = 0; entry < *count && !m_overLimits; ++entry, at += 12) {
            const auto size = static_cast<std::int64_t>(reader.integer(at, 4).value_or(0));
            if ((size & 0x80000000) != 0) {
                return;
            }
            m_overLimits = !m_index.add(place);
            if (place > farthest - size) {
                return;
            }
            place += size;
        }
    }

    // The fragment random access table at the end of the file: its track tables list fragments.
    void randomAccessTable(const BmffReader& reader)
    {
        const std::uint64_t fileSize = reader.size();
        const auto size = fileSize >= 4 ? reader.integer(fileSize - 4, 4) : std::nullopt;
        if (!size || *size == 0 || *size > fileSize || reader.integer(fileSize - *size, 4) != size
            || reader.text(fileSize - *size + 4, 4) != "mfra") {
            return;
        }
        for (std::uint64_t at = fileSize - *size + 8; !m_overLimits && reader.text(at + 4, 4) == "tfra";) {
            const std::uint64_t tableSize = reader.integer(at, 4).value_or(0);
            // libavformat goes on from the table's start plus its size: a size of 0 reads it forever.
            if (tableSize == 0) {
                m_overLimits = true;
                return;
            }
            if (!trackRandomAccess(reader, at)) {
                return;
            }
            at += tableSize;
        }
    }

    // The entries of one track's table, up to the end of the file; false when libavformat stops.
    bool trackRandomAccess(const BmffReader& reader, std::uint64_t at)
    {
        const auto version = reader.integer(at + 8, 1);
        const auto lengths = reader.integer(at + 16, 4);
        const auto count = reader.integer(at + 20, 4);
        if (!version || !lengths || !count) {
            return false;
        }
        const std::uint64_t wide = *version == 1 ? 8 : 4;
        const std::uint64_t skipped = ((*lengths >> 4) & 3) + ((*lengths >> 2) & 3) + (*lengths & 3) + 3;
        std::uint64_t entry = at + 24;
        for (std::uint64_t n = 0; n < *count && !m_overLimits; ++n, entry += 2 * wide + skipped) {
            const auto place = reader.integer(entry + wide, static_cast<int>(wide));
            if (!place) {
                return false;
            }
            // A place of version 1 is signed.
            m_overLimits = !m_index.add(static_cast<std::int64_t>(*place));
        }
        return true;
    }

    // A compressed movie header is walked as the movie box it holds, inflated from the file's
    // budget; one inside another, or among the boxes of a sample entry, is no real movie's.
    void compressedHeader(const Source& source, const Box& box, int level)
    {
        if (source.inflated || m_sampleEntryLevels > 0 || level + 1 > deepestLevel) {
            m_overLimits = true;
            return;
        }
        CompressedMovieHeader::Inflated header
            = CompressedMovieHeader::inflate(source.reader, box.content, box.end, m_inflateBudget);
        if (header.outcome == CompressedMovieHeader::Outcome::overLimits) {
            m_overLimits = true;
            return;
        }
        if (header.outcome != CompressedMovieHeader::Outcome::inflated) {
            return;
        }
        Exiv2::MemIo io(header.bytes.data(), static_cast<long>(header.bytes.size()));
        const BmffReader reader(io);
        children(Source{reader, true}, 0, reader.size(), level + 1, "moov");
    }

    // libavformat gives a track the kind its handlers name, as it reads the track's boxes, and reads
    // every sample description for the track made last.
    void track(const Source& source, const Box& box, int level)
    {
        m_overLimits = !m_index.addTrack();
        m_trackKind = SampleEntry::TrackKind::neither;
        m_inTrack = true;
        enter(source, box, box.content, level);
        m_inTrack = false;
    }

    void handler(const BmffReader& reader, const Box& box)
    {
        if (!m_inTrack) {
            return;
        }
        const std::string subtype = reader.text(box.content + 8, 4);
        if (subtype == "vide") {
            m_trackKind = SampleEntry::TrackKind::video;
        } else if (subtype == "soun") {
            m_trackKind = SampleEntry::TrackKind::sound;
        } else if (subtype == "subp" || subtype == "clcp") {
            m_trackKind = SampleEntry::TrackKind::neither;
        }
    }

    // libavformat makes room for every sample that a track run counts before it reads one, whether
    // the run holds their fields or not.
    void trackRun(const BmffReader& reader, const Box& box)
    {
        m_runSamples += reader.integer(box.content + 4, 4).value_or(0);
        m_overLimits = m_runSamples > leastRunSampleCount + m_file.size() || !m_index.readRun(m_fragmentPlace);
    }

    // libavformat reads the entries of a sample description one after another, each from where
    // the one before left the file, as `SampleEntry` tells, with the boxes after each one's fields.
    // Where an entry leaves the file may depend on its kind: every place is followed, a few at most.
    void sampleDescriptions(const Source& source, const Box& box, int level)
    {
        const auto version = source.reader.integer(box.content, 1);
        const auto count = source.reader.integer(box.content + 4, 4);
        if (!version || !count || *count == 0 || *count > largestEntryCount || *count > (box.end - box.content) / 8) {
            return;
        }
        std::vector<std::uint64_t> places{box.content + 8};
        for (std::uint64_t entry = 0; entry < *count && !places.empty() && !m_overLimits; ++entry) {
            std::vector<std::uint64_t> next;
            for (const std::uint64_t place : places) {
                sampleEntry(source, place, *version, level, next);
            }
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            if (next.size() > mostEntryPlaces) {
                m_overLimits = true;
                return;
            }
            places = std::move(next);
        }
    }

    // The entry at `start`, and the places where libavformat may read the next one: its end, where
    // it skips an entry of another format than the first, and wherever each reading leaves it.
    void sampleEntry(const Source& source, std::uint64_t start, std::uint64_t descriptionVersion, int level,
        std::vector<std::uint64_t>& next)
    {
        const std::optional<SampleEntry> entry = SampleEntry::at(source.reader, start);
        if (!entry) {
            return;
        }
        next.push_back(entry->end());
        for (const SampleEntry::Reading& reading : entry->readings(source.reader, m_trackKind, descriptionVersion)) {
            next.push_back(entryBoxes(source, *entry, reading, level));
        }
    }

    // The boxes that libavformat reads after an entry's fields up to its end, and where it stops.
    std::uint64_t entryBoxes(const Source& source, const SampleEntry& entry, SampleEntry::Reading reading, int level)
    {
        std::uint64_t at = reading.fieldsEnd;
        if (reading.boxesInFields) {
            at = boxRun(source, at, entry.end(), level);
        }
        if (at < entry.end() && entry.end() - at > 8) {
            return boxRun(source, at, entry.end(), level);
        }
        return std::max(at, entry.end());
    }

    std::uint64_t boxRun(const Source& source, std::uint64_t begin, std::uint64_t end, int level)
    {
        if (level + 1 > deepestLevel) {
            m_overLimits = true;
            return end;
        }
        ++m_sampleEntryLevels;
        const std::uint64_t stop = children(source, begin, std::min(end, source.reader.size()), level + 1, "stsd");
        --m_sampleEntryLevels;
        return end - begin < largestSkippedRun ? end : stop;
    }

    static bool wrapsFieldOrder(const BmffReader& reader, const Box& box)
    {
        return std::find(codecData.begin(), codecData.end(), box.type) != codecData.end()
               && SampleEntry::isWrappedFieldOrder(reader, box.content, box.end - box.content);
    }

    // libavformat makes room for as many metadata keys as the table counts before it reads one;
    // each takes at least eight bytes of the table.
    void metadataKeys(const BmffReader& reader, const Box& box)
    {
        const std::uint64_t count = reader.integer(box.content + 4, 4).value_or(0);
        if (box.end - box.content >= 8 && count > (box.end - box.content - 8) / 8) {
            m_overLimits = true;
        }
    }

    // Where the boxes of a meta box begin: at the handler box, whose type is the first four-byte
    // word "hdlr" with more than eight bytes after it; absent without one. libavformat searches as
    // long for it each time it meets the box; so does the walk, within its budget.
    std::optional<std::uint64_t> handlerStart(const BmffReader& reader, const Box& meta)
    {
        for (std::uint64_t block = meta.content; block < meta.end && meta.end - block > 8;
             block += handlerSearchBlock) {
            const std::vector<std::uint8_t> bytes = reader.bytes(block, std::min(handlerSearchBlock, meta.end - block));
            std::optional<std::size_t> found;
            std::size_t at = 0;
            for (; !found && at + 4 <= bytes.size() && meta.end - (block + at) > 8; at += 4) {
                if (std::memcmp(bytes.data() + at, "hdlr", 4) == 0) {
                    found = at;
                }
            }
            m_handlerSearchBytes += at;
            if (m_handlerSearchBytes > largestHandlerSearchBytes) {
                m_overLimits = true;
                return std::nullopt;
            }
            if (found) {
                return block + *found - 4;
            }
            if (bytes.empty()) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    const BmffReader& m_file;
    bool m_overLimits = false;
    bool m_secondPass = false;
    bool m_movieFound = false;
    bool m_mediaDataFound = false;
    bool m_randomAccessWanted = false;
    bool m_randomAccessRead = false;
    std::int64_t m_visited = 0;
    int m_fragments = 0;
    std::int64_t m_fragmentBoxes = 0;
    std::int64_t m_fragmentPlace = 0;
    std::uint64_t m_sampleDescriptionBytes = 0;
    int m_protectionHeaders = 0;
    std::uint64_t m_runSamples = 0;
    std::uint64_t m_handlerSearchBytes = 0;
    std::uint64_t m_inflateBudget = CompressedMovieHeader::largestInflatedBytes;
    SampleEntry::TrackKind m_trackKind = SampleEntry::TrackKind::neither;
    bool m_inTrack = false;
    int m_sampleEntryLevels = 0;
    FragmentParts m_fragment;
    MovieFragmentIndex m_index;
};

} // namespace

bool withinLimits(Exiv2::BasicIo& io)
{
    const BmffReader reader(io);
    return Walk(reader).run();
}

} // namespace corvel::MovieBoxes
