/*
 * Turns raw bytes of an exiv2 source into box bounds, big-endian numbers, text and byte blocks.
 * The reader's methods all pass through `read`, which checks the range against the size taken at
 * construction and then serves it from the read-ahead window or straight from the source. Failure
 * comes back as false, an absent value or an empty result. `BmffFields` does the same for bytes
 * already in memory, moving a cursor forward. Though const, the reader's methods move the source's
 * position and replace the window, so threads must not share a reader unguarded.
 */
#include "readers/BmffBox.h"

#include <algorithm>
#include <limits>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/basicio.hpp>

namespace corvel {

namespace {

// Box headers of a movie fragment and its media data, or of a few hundred small boxes.
constexpr std::size_t readAhead = 4096;

// The first byte ends up highest: 0x01 0x02 gives 258. Callers keep `length` to 8, as more would
// shift the leading bytes out.
std::uint64_t bigEndian(const std::uint8_t* bytes, std::size_t length)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

} // namespace

BmffReader::BmffReader(Exiv2::BasicIo& io) : m_io(io), m_size(static_cast<std::uint64_t>(io.size()))
{ }

bool BmffReader::read(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    // Subtracting instead of adding keeps a huge forged offset or length from wrapping round and
    // passing.
    if (offset > m_size || out.size() > m_size - offset) {
        return false;
    }
    if (out.size() > readAhead) {
        return readThrough(offset, out);
    }
    // With a window over 0 to 4096, 8 bytes at 4092 would end at 4100, so the window is refilled
    // from 4092.
    if (offset < m_aheadOffset || offset + out.size() > m_aheadOffset + m_ahead.size()) {
        m_ahead.resize(static_cast<std::size_t>(std::min<std::uint64_t>(readAhead, m_size - offset)));
        m_aheadOffset = offset;
        if (!readThrough(offset, m_ahead)) {
            // The file may have shrunk since its size was taken.
            m_ahead.clear();
            return readThrough(offset, out);
        }
    }
    std::copy_n(m_ahead.begin() + static_cast<std::ptrdiff_t>(offset - m_aheadOffset), out.size(), out.begin());
    return true;
}

bool BmffReader::readThrough(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    // Where long has 32 bits, a larger offset would turn negative in the cast.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
        return false;
    }
    return m_io.seek(static_cast<long>(offset), Exiv2::BasicIo::beg) == 0
           && m_io.read(out.data(), static_cast<long>(out.size())) == static_cast<long>(out.size());
}

std::optional<BmffBox> BmffReader::boxAt(std::uint64_t offset, std::uint64_t limit) const
{
    std::array<std::uint8_t, 16> header{};
    if (limit > m_size || offset > limit || limit - offset < 8 || !read(offset, std::span(header).first(8))) {
        return std::nullopt;
    }
    BmffBox box;
    box.type.assign(reinterpret_cast<const char*>(header.data() + 4), 4);
    std::uint64_t size = bigEndian(header.data(), 4);
    box.content = offset + 8;
    // Size 1 means that a 64-bit size follows the type; size 0 means that the box runs to `limit`.
    if (size == 1) {
        if (limit - offset < 16 || !read(offset + 8, std::span(header).subspan(8, 8))) {
            return std::nullopt;
        }
        size = bigEndian(header.data() + 8, 8);
        box.content = offset + 16;
    } else if (size == 0) {
        size = limit - offset;
    }
    // A size smaller than its own header would put `end` before `content`, and a walk that
    // continues at `end` might not advance.
    if (size < box.content - offset || size > limit - offset) {
        return std::nullopt;
    }
    box.end = offset + size;
    if (box.type == "uuid") {
        if (box.end - box.content < 16 || !read(box.content, box.uuid)) {
            return std::nullopt;
        }
        box.content += 16;
    }
    return box;
}

std::optional<std::uint64_t> BmffReader::integer(std::uint64_t offset, int length) const
{
    std::array<std::uint8_t, 8> bytes{};
    if (length < 1 || length > 8 || !read(offset, std::span(bytes).first(static_cast<std::size_t>(length)))) {
        return std::nullopt;
    }
    return bigEndian(bytes.data(), static_cast<std::size_t>(length));
}

std::string BmffReader::text(std::uint64_t offset, std::size_t length) const
{
    std::string text(length, '\0');
    if (!read(offset, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()))) {
        return {};
    }
    return text;
}

std::vector<std::uint8_t> BmffReader::bytes(std::uint64_t offset, std::uint64_t length) const
{
    // Checked before allocating, so a forged length cannot claim more memory than the file has
    // bytes.
    if (offset > m_size || length > m_size - offset) {
        return {};
    }
    std::vector<std::uint8_t> bytes(length);
    if (!read(offset, bytes)) {
        return {};
    }
    return bytes;
}

std::optional<std::uint64_t> BmffFields::integer(int length)
{
    // A failed read leaves the cursor where it was.
    if (length < 0 || length > 8 || remaining() < static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    const std::uint64_t value = bigEndian(m_bytes.data() + m_at, static_cast<std::size_t>(length));
    m_at += static_cast<std::size_t>(length);
    return value;
}

} // namespace corvel

#pragma GCC diagnostic pop
