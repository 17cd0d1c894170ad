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

// A free box that starts so was written by one streaming server, whose fragment random access
// table libavformat then reads from the end of the file at the first fragment.
constexpr std::string_view randomAccessMark{"Anevia\x1a\x1a", 8};

// A box as libavformat takes it: its type once renamed, where it starts, where its content starts
// and where it ends.
struct Box {
    std::string type;
    std::uint64_t start = 0;
    std::uint64_t content = 0;
    std::uint64_t end = 0;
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
    // the first header that cannot be read ends the walk of its parent.
    void children(const Source& source, std::uint64_t begin, std::uint64_t end, int level, std::string_view parent)
    {
        for (std::uint64_t offset = begin; !m_overLimits && offset + 8 <= end;) {
            const std::optional<Box> box = boxAt(source.reader, offset, end, parent);
            if (!box) {
                return;
            }
            if (!admit(*box)) {
                m_overLimits = true;
                return;
            }
            visit(source, *box, end, level, parent);
            offset = box->end;
        }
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
        // A track or media data box anywhere but at the top or in a movie box ends its parent.
        if (parent != "root" && parent != "moov" && (box.type == "trak" || box.type == "mdat")) {
            return std::nullopt;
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
            return std::nullopt;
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
            m_overLimits = !m_index.addTrack();
            enter(source, box, box.content, level);
        } else if (box.type == "trun") {
            m_overLimits = !m_index.readRun(m_fragmentPlace);
        } else if (box.type == "sidx") {
            segmentIndex(source.reader, box);
        } else if (box.type == "cmov") {
            compressedHeader(source, box, level);
        } else if (box.type == "stsd") {
            sampleDescriptions(source.reader, box);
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
        } else if (std::find(containers.begin(), containers.end(), box.type) != containers.end()) {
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
        m_fragmentPlace = box.content - 8;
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
        const std::uint64_t bytes = (data && data->type == "mdat" ? data->end : box.end) - box.start;
        m_fragmentBoxes += static_cast<std::int64_t>(
            std::clamp<std::uint64_t>(bytes / bytesPerFragmentBox, leastBoxesPerFragment, mostBoxesPerFragment));
    }

    // Each reference of a segment index names the place of a fragment, from the end of the box on.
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
        constexpr std::uint64_t farthest = std::numeric_limits<std::int64_t>::max();
        if (*first > farthest - box.end) {
            return;
        }
        std::uint64_t place = box.end + *first;
        std::uint64_t at = fields + 2 * static_cast<std::uint64_t>(wide) + 4;
        for (std::uint64_t entry = 0; entry < *count && !m_overLimits; ++entry, at += 12) {
            const std::uint64_t size = reader.integer(at, 4).value_or(0);
            if ((size & 0x80000000) != 0) {
                return;
            }
            m_overLimits = !m_index.add(place);
            if (size > farthest - place) {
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
            m_overLimits = !m_index.add(*place);
        }
        return true;
    }

    // A compressed movie header is walked as the movie box it holds; one inside another is no
    // real movie's.
    void compressedHeader(const Source& source, const Box& box, int level)
    {
        if (source.inflated || level + 1 > deepestLevel) {
            m_overLimits = true;
            return;
        }
        CompressedMovieHeader::Inflated header = CompressedMovieHeader::inflate(source.reader, box.content, box.end);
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

    // libavformat reads the boxes at the end of each sample description as boxes too, compressed
    // movie headers among them. The descriptions' bytes are bounded; a compressed header inside
    // them, found by the fields libavformat checks, is no real movie's.
    void sampleDescriptions(const BmffReader& reader, const Box& box)
    {
        const std::vector<std::uint8_t> bytes = reader.bytes(box.content, box.end - box.content);
        for (std::size_t at = 0; at + 24 <= bytes.size(); ++at) {
            const std::uint8_t* type = bytes.data() + at;
            if (std::memcmp(type, "cmov", 4) == 0 && std::memcmp(type + 8, "dcom", 4) == 0
                && std::memcmp(type + 12, "zlib", 4) == 0 && std::memcmp(type + 20, "cmvd", 4) == 0) {
                m_overLimits = true;
                return;
            }
        }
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
    // word "hdlr" with more than eight bytes after it; absent without one.
    static std::optional<std::uint64_t> handlerStart(const BmffReader& reader, const Box& meta)
    {
        for (std::uint64_t block = meta.content; block < meta.end && meta.end - block > 8;
             block += handlerSearchBlock) {
            const std::vector<std::uint8_t> bytes = reader.bytes(block, std::min(handlerSearchBlock, meta.end - block));
            for (std::size_t at = 0; at + 4 <= bytes.size() && meta.end - (block + at) > 8; at += 4) {
                if (std::memcmp(bytes.data() + at, "hdlr", 4) == 0) {
                    return block + at - 4;
                }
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
    std::uint64_t m_fragmentPlace = 0;
    std::uint64_t m_sampleDescriptionBytes = 0;
    int m_protectionHeaders = 0;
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
