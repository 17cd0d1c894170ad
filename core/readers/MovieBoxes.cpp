#include "readers/MovieBoxes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "readers/BmffBox.h"

namespace corvel::MovieBoxes {

namespace {

// The boxes whose content libavformat's QuickTime and MP4 demuxer reads as boxes in their turn,
// wherever they stand; and the meta box, whose boxes it reads from its handler on.
constexpr std::array<std::string_view, 16> containers{"moov", "trak", "mdia", "minf", "stbl", "edts", "dinf", "udta",
    "mvex", "tref", "moof", "traf", "ilst", "sinf", "schi", "wave"};

// The handler of a meta box stands right at its start in a QuickTime movie and after its version
// and flags in an MP4 file; libavformat finds it by reading four bytes at a time.
constexpr std::uint64_t handlerSearchBlock = 64 * 1024;

// What a top-level movie fragment box has shown so far.
struct FragmentParts {
    bool header = false;
    bool trackHeader = false;
};

class Walk {
public:
    explicit Walk(BmffReader& reader) : m_reader(reader) { }

    bool run()
    {
        children(0, m_reader.size(), 0, {});
        return !m_overLimits;
    }

private:
    // The boxes in [begin, end), up to the first that does not fit (a file cut short) or the limits.
    void children(std::uint64_t begin, std::uint64_t end, int level, std::string_view parent)
    {
        for (std::uint64_t offset = begin; offset < end && !m_overLimits;) {
            const std::optional<BmffBox> box = m_reader.boxAt(offset, end);
            if (!box) {
                return;
            }
            if (!admit(*box, box->end - offset)) {
                m_overLimits = true;
                return;
            }
            note(*box, parent);
            if (level == 0 && box->type == "moof") {
                fragment(*box, offset, end);
            } else {
                enter(*box, level);
            }
            offset = box->end;
        }
    }

    bool admit(const BmffBox& box, std::uint64_t size)
    {
        ++m_visited;
        if (box.type == "stsd") {
            m_sampleDescriptionBytes += size;
        } else if (box.type == "pssh") {
            ++m_protectionHeaders;
        }
        return m_visited <= largestBoxCount + m_fragmentBoxes
               && m_sampleDescriptionBytes <= largestSampleDescriptionBytes
               && m_protectionHeaders <= largestProtectionHeaderCount;
    }

    void note(const BmffBox& box, std::string_view parent)
    {
        if (parent == "moof" && box.type == "mfhd") {
            m_fragment.header = true;
        } else if (parent == "traf" && box.type == "tfhd") {
            m_fragment.trackHeader = true;
        }
    }

    // A fragment counts once its box has shown a fragment header and a track fragment's header;
    // its bytes are those of its box and of the media data right after it.
    void fragment(const BmffBox& box, std::uint64_t start, std::uint64_t end)
    {
        m_fragment = FragmentParts{};
        enter(box, 0);
        if (!m_fragment.header || !m_fragment.trackHeader || m_fragments >= largestFragmentCount) {
            return;
        }
        ++m_fragments;
        const std::optional<BmffBox> data = m_reader.boxAt(box.end, end);
        const std::uint64_t bytes = (data && data->type == "mdat" ? data->end : box.end) - start;
        m_fragmentBoxes += static_cast<std::int64_t>(
            std::clamp<std::uint64_t>(bytes / bytesPerFragmentBox, leastBoxesPerFragment, mostBoxesPerFragment));
    }

    void enter(const BmffBox& box, int level)
    {
        const std::optional<std::uint64_t> start = childrenStart(box);
        if (!start) {
            return;
        }
        if (level + 1 > deepestLevel) {
            m_overLimits = true;
            return;
        }
        children(*start, box.end, level + 1, box.type);
    }

    std::optional<std::uint64_t> childrenStart(const BmffBox& box) const
    {
        if (box.type == "meta") {
            return handlerStart(box);
        }
        if (std::find(containers.begin(), containers.end(), box.type) != containers.end()) {
            return box.content;
        }
        return std::nullopt;
    }

    // Where the boxes of a meta box begin: at the handler box, whose type is the first four-byte
    // word "hdlr" with more than eight bytes after it; absent without one.
    std::optional<std::uint64_t> handlerStart(const BmffBox& meta) const
    {
        for (std::uint64_t block = meta.content; block < meta.end && meta.end - block > 8;
             block += handlerSearchBlock) {
            const std::vector<std::uint8_t> bytes
                = m_reader.bytes(block, std::min(handlerSearchBlock, meta.end - block));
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

    BmffReader& m_reader;
    bool m_overLimits = false;
    std::int64_t m_visited = 0;
    int m_fragments = 0;
    std::int64_t m_fragmentBoxes = 0;
    std::uint64_t m_sampleDescriptionBytes = 0;
    int m_protectionHeaders = 0;
    FragmentParts m_fragment;
};

} // namespace

bool withinLimits(Exiv2::BasicIo& io)
{
    BmffReader reader(io);
    return Walk(reader).run();
}

} // namespace corvel::MovieBoxes
