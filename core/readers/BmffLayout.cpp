#include "readers/BmffLayout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "readers/BmffBox.h"

namespace corvel {

namespace {

using Extent = BmffLayout::Extent;

// A few items, properties and blocks are all a camera or a phone writes; past these counts the
// rest is not kept, however many the file declares.
constexpr std::size_t keptExifItems = 16;
constexpr std::size_t keptProperties = 4096;
constexpr std::size_t keptDirectories = 8;
// An item location table of a few thousand items takes tens of kilobytes.
constexpr std::uint64_t largestLocationTable = 4 << 20;
// Exif blocks are a few kilobytes; anything far larger is not one.
constexpr std::uint64_t largestExifItem = 4 << 20;

constexpr std::array<std::uint8_t, 16> xmpUuid{
    0xbe, 0x7a, 0xcf, 0xcb, 0x97, 0xa9, 0x42, 0xe8, 0x9c, 0x71, 0x99, 0x94, 0x91, 0xe3, 0xaf, 0xac};

std::optional<std::string> formatOfBrand(std::string_view brand)
{
    if (brand == "crx ") {
        return "CR3";
    }
    for (std::string_view heic : {"heic", "heix", "heim", "heis", "hevc", "hevx"}) {
        if (brand == heic) {
            return "HEIC";
        }
    }
    for (std::string_view heif : {"mif1", "msf1", "heif"}) {
        if (brand == heif) {
            return "HEIF";
        }
    }
    if (brand == "avif" || brand == "avis") {
        return "AVIF";
    }
    return std::nullopt;
}

// Where a box stands in the tree, as far as the layout cares.
enum class Place { top, meta, otherMeta, itemInfo, itemProperties, propertyContainer, movie, track, canon, other };

// The boxes that exiv2's parser enters (and the track box, for its header): the walk enters the same
// ones wherever they stand, so that it meets every box exiv2 would.
std::optional<Place> containerPlace(const BmffBox& box, Place parent)
{
    if (box.type == "meta") {
        return parent == Place::top ? Place::meta : Place::otherMeta;
    }
    if (box.type == "iinf") {
        return Place::itemInfo;
    }
    if (box.type == "iprp") {
        return Place::itemProperties;
    }
    if (box.type == "ipco") {
        return Place::propertyContainer;
    }
    if (box.type == "moov") {
        return Place::movie;
    }
    if (box.type == "trak") {
        return Place::track;
    }
    if (box.type == "uuid" && box.uuid != xmpUuid) {
        return box.uuid == BmffBox::canonUuid ? Place::canon : Place::other;
    }
    return std::nullopt;
}

// Bytes of a full box's content that come before its children: version and flags, and for an item
// information box its entry count.
std::uint64_t childrenStart(const BmffBox& box, BmffReader& reader)
{
    if (box.type == "meta") {
        return box.content + 4;
    }
    if (box.type == "iinf") {
        const auto version = reader.integer(box.content, 1);
        return box.content + 4 + (version == 0 ? 2 : 4);
    }
    return box.content;
}

struct ItemLocation;

class Walk {
public:
    explicit Walk(BmffReader& reader) : m_reader(reader) { }

    BmffLayout run(std::optional<std::string> format)
    {
        m_layout.formatExtension = std::move(format);
        children(0, m_reader.size(), 0, Place::top);
        locateExifItem();
        m_layout.imageSize = m_primary ? primarySize() : m_firstTrack;
        m_layout.hasImage = (m_primary && m_pictures) || m_firstTrack;
        return std::move(m_layout);
    }

private:
    // The boxes in [begin, end), up to the first that does not fit (a file cut short) or the limits.
    void children(std::uint64_t begin, std::uint64_t end, int level, Place place)
    {
        for (std::uint64_t offset = begin; offset < end && !m_layout.overLimits;) {
            const std::optional<BmffBox> box = m_reader.boxAt(offset, end);
            if (!box) {
                return;
            }
            if (++m_visited > BmffLayout::largestBoxCount) {
                m_layout.overLimits = true;
                return;
            }
            note(*box, place);
            if (const std::optional<Place> inner = containerPlace(*box, place)) {
                if (level + 1 > BmffLayout::deepestLevel) {
                    m_layout.overLimits = true;
                    return;
                }
                children(childrenStart(*box, m_reader), box->end, level + 1, *inner);
            }
            offset = box->end;
        }
    }

    void note(const BmffBox& box, Place place)
    {
        switch (place) {
        case Place::meta:
            noteInMeta(box);
            break;
        case Place::itemInfo:
            noteItem(box);
            break;
        case Place::itemProperties:
            if (box.type == "ipma") {
                m_associations = Extent{box.content, box.end - box.content};
            }
            break;
        case Place::propertyContainer:
            noteProperty(box);
            break;
        case Place::track:
            noteTrackHeader(box);
            break;
        case Place::canon:
            noteDirectory(box);
            break;
        default:
            break;
        }
    }

    void noteInMeta(const BmffBox& box)
    {
        if (box.type == "hdlr") {
            m_pictures = m_reader.text(box.content + 8, 4) == "pict";
        } else if (box.type == "pitm") {
            const auto version = m_reader.integer(box.content, 1);
            m_primary = m_reader.integer(box.content + 4, version == 0 ? 2 : 4);
        } else if (box.type == "iloc") {
            m_locations = Extent{box.content, box.end - box.content};
        } else if (box.type == "idat") {
            m_itemData = Extent{box.content, box.end - box.content};
        }
    }

    // An item information entry of version 2 or 3: item id, protection index, item type.
    void noteItem(const BmffBox& box)
    {
        const auto version = m_reader.integer(box.content, 1);
        if (box.type != "infe" || !version || *version < 2 || m_exifItems.size() >= keptExifItems) {
            return;
        }
        const int idSize = *version == 2 ? 2 : 4;
        const auto id = m_reader.integer(box.content + 4, idSize);
        if (id && m_reader.text(box.content + 4 + static_cast<std::uint64_t>(idSize) + 2, 4) == "Exif") {
            m_exifItems.push_back(*id);
        }
    }

    // Properties are numbered from 1 in their order; only image sizes are kept.
    void noteProperty(const BmffBox& box)
    {
        ++m_propertyIndex;
        if (box.type != "ispe" || m_sizes.size() >= keptProperties) {
            return;
        }
        const auto width = m_reader.integer(box.content + 4, 4);
        const auto height = m_reader.integer(box.content + 8, 4);
        if (width && height) {
            m_sizes.push_back(
                {m_propertyIndex, PixelSize{static_cast<std::int64_t>(*width), static_cast<std::int64_t>(*height)}});
        }
    }

    // Width and height stand at the end of a track header, as 16.16 fixed-point numbers. A CR3's
    // first track holds the full-size JPEG; a later one the raw data with the sensor's borders.
    void noteTrackHeader(const BmffBox& box)
    {
        const auto version = m_reader.integer(box.content, 1);
        if (box.type != "tkhd" || !version || m_firstTrack) {
            return;
        }
        const std::uint64_t at = box.content + (*version == 1 ? 88 : 76);
        const auto width = m_reader.integer(at, 4);
        const auto height = m_reader.integer(at + 4, 4);
        if (!width || !height || (*width >> 16) == 0 || (*height >> 16) == 0) {
            return;
        }
        m_firstTrack = PixelSize{static_cast<std::int64_t>(*width >> 16), static_cast<std::int64_t>(*height >> 16)};
    }

    void noteDirectory(const BmffBox& box)
    {
        const char* group = box.type == "CMT1"   ? "Image"
                            : box.type == "CMT2" ? "Photo"
                            : box.type == "CMT4" ? "GPSInfo"
                                                 : nullptr;
        if (group != nullptr && m_layout.directories.size() < keptDirectories) {
            m_layout.directories.push_back({group, Extent{box.content, box.end - box.content}});
        }
    }

    std::optional<PixelSize> primarySize()
    {
        if (!m_associations || m_associations->length > largestLocationTable) {
            return std::nullopt;
        }
        const std::vector<std::uint8_t> table = m_reader.bytes(m_associations->offset, m_associations->length);
        BmffFields fields(table);
        const auto version = fields.integer(1);
        const auto flags = fields.integer(3);
        const auto entries = fields.integer(4);
        if (!version || !flags || !entries) {
            return std::nullopt;
        }
        for (std::uint64_t entry = 0; entry < *entries && fields.remaining() > 0; ++entry) {
            const auto item = fields.integer(*version < 1 ? 2 : 4);
            const auto count = fields.integer(1);
            if (!item || !count) {
                return std::nullopt;
            }
            for (std::uint64_t n = 0; n < *count; ++n) {
                const auto association = fields.integer((*flags & 1) != 0 ? 2 : 1);
                if (!association) {
                    return std::nullopt;
                }
                const std::uint64_t index = association.value() & ((*flags & 1) != 0 ? 0x7fff : 0x7f);
                if (*item == m_primary) {
                    if (const auto size = sizeOfProperty(index)) {
                        return size;
                    }
                }
            }
        }
        return std::nullopt;
    }

    std::optional<PixelSize> sizeOfProperty(std::uint64_t index) const
    {
        const auto found = std::find_if(
            m_sizes.begin(), m_sizes.end(), [&](const auto& property) { return property.first == index; });
        if (found == m_sizes.end() || found->second.width <= 0 || found->second.height <= 0) {
            return std::nullopt;
        }
        return found->second;
    }

    void locateExifItem();
    // The extents of an item as places in the file; none for one that lies elsewhere, is too
    // large or reaches past the end.
    std::vector<Extent> placed(ItemLocation item) const;

    BmffReader& m_reader;
    BmffLayout m_layout;
    int m_visited = 0;
    bool m_pictures = false;
    std::optional<std::uint64_t> m_primary;
    std::vector<std::uint64_t> m_exifItems;
    std::optional<Extent> m_locations;
    std::optional<Extent> m_itemData;
    std::optional<Extent> m_associations;
    std::uint64_t m_propertyIndex = 0;
    std::vector<std::pair<std::uint64_t, PixelSize>> m_sizes;
    std::optional<PixelSize> m_firstTrack;
};

// The field sizes of an item location table (ISO/IEC 14496-12, 8.11.3).
struct LocationFormat {
    std::uint64_t version = 0;
    int offsetSize = 0;
    int lengthSize = 0;
    int baseSize = 0;
    int indexSize = 0;
};

// One item of the table: its id, construction method and extents.
struct ItemLocation {
    std::uint64_t id = 0;
    std::uint64_t method = 0;
    std::vector<Extent> extents;
};

// A few extents make an item, a few thousand items a file; a table that claims more is damaged,
// and extents of no bytes at all must not keep the walk going without end.
constexpr std::uint64_t largestExtentCount = 1024;
constexpr std::uint64_t largestTableExtentCount = 65536;

std::optional<ItemLocation> nextItem(BmffFields& fields, const LocationFormat& format, std::uint64_t& extentsLeft)
{
    const auto id = fields.integer(format.version < 2 ? 2 : 4);
    const auto method = format.version == 0 ? std::optional<std::uint64_t>(0) : fields.integer(2);
    fields.skip(2);
    const auto base = fields.integer(format.baseSize);
    const auto count = fields.integer(2);
    if (!id || !method || !base || !count || *count > largestExtentCount || *count > extentsLeft) {
        return std::nullopt;
    }
    extentsLeft -= *count;
    ItemLocation item{*id, *method, {}};
    for (std::uint64_t n = 0; n < *count; ++n) {
        fields.skip(static_cast<std::size_t>(format.indexSize));
        const auto offset = fields.integer(format.offsetSize);
        const auto length = fields.integer(format.lengthSize);
        if (!offset || !length) {
            return std::nullopt;
        }
        item.extents.push_back({*base + *offset, *length});
    }
    return item;
}

// An Exif item stored in the file (method 0) or in the item data box (method 1) is located; one
// that reaches past the end of the file is left out.
void Walk::locateExifItem()
{
    if (m_exifItems.empty() || !m_locations || m_locations->length > largestLocationTable) {
        return;
    }
    const std::vector<std::uint8_t> table = m_reader.bytes(m_locations->offset, m_locations->length);
    BmffFields fields(table);
    const auto version = fields.integer(1);
    fields.skip(3);
    const auto sizes = fields.integer(1);
    const auto moreSizes = fields.integer(1);
    if (!version || !sizes || !moreSizes || *version > 2) {
        return;
    }
    const LocationFormat format{*version, static_cast<int>(*sizes >> 4), static_cast<int>(*sizes & 15),
        static_cast<int>(*moreSizes >> 4), *version == 0 ? 0 : static_cast<int>(*moreSizes & 15)};
    const auto items = fields.integer(*version < 2 ? 2 : 4);
    std::uint64_t extentsLeft = largestTableExtentCount;
    for (std::uint64_t n = 0; items && n < *items && fields.remaining() > 0; ++n) {
        std::optional<ItemLocation> item = nextItem(fields, format, extentsLeft);
        if (!item) {
            return;
        }
        if (item->id == m_exifItems.front()) {
            m_layout.exifItem = placed(std::move(*item));
            return;
        }
    }
}

std::vector<Extent> Walk::placed(ItemLocation item) const
{
    std::uint64_t total = 0;
    for (Extent& extent : item.extents) {
        total += extent.length;
        if (item.method == 1) {
            if (!m_itemData || extent.offset + extent.length > m_itemData->length) {
                return {};
            }
            extent.offset += m_itemData->offset;
        }
        if (item.method > 1 || extent.offset + extent.length > m_reader.size()) {
            return {};
        }
    }
    return total > largestExifItem ? std::vector<Extent>() : std::move(item.extents);
}

} // namespace

std::optional<BmffLayout> BmffLayout::of(Exiv2::BasicIo& io)
{
    BmffReader reader(io);
    const std::optional<BmffBox> first = reader.boxAt(0, reader.size());
    if (!first || first->type != "ftyp") {
        return std::nullopt;
    }
    return Walk(reader).run(formatOfBrand(reader.text(first->content, 4)));
}

} // namespace corvel
