#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Exiv2 {
class BasicIo;
}

namespace corvel {

/// One box of an ISO base media file: its type, where its content starts (after a uuid box's
/// 16-byte user type) and where it ends.
struct BmffBox {
    /// The user type of Canon's box in a CR3's movie box, which holds its TIFF blocks.
    static constexpr std::array<std::uint8_t, 16> canonUuid{
        0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0, 0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

    std::string type;
    std::array<std::uint8_t, 16> uuid{};
    std::uint64_t content = 0;
    std::uint64_t end = 0;
};

/// Reads boxes and big-endian fields at given offsets of an open exiv2 source. Every read is
/// checked against the file's size; nothing throws. Small reads are served from a few kilobytes
/// read ahead, as a walk reads box headers one after another, most of them close together.
class BmffReader {
public:
    explicit BmffReader(Exiv2::BasicIo& io);

    std::uint64_t size() const { return m_size; }

    /// The box whose header starts at `offset`; absent when it does not fit in [offset, limit).
    std::optional<BmffBox> boxAt(std::uint64_t offset, std::uint64_t limit) const;
    /// The unsigned big-endian number of `length` bytes (at most 8) at `offset`.
    std::optional<std::uint64_t> integer(std::uint64_t offset, int length) const;
    /// `length` bytes at `offset` as text; empty when they are not all there.
    std::string text(std::uint64_t offset, std::size_t length) const;
    /// `length` bytes at `offset`; empty when they are not all there.
    std::vector<std::uint8_t> bytes(std::uint64_t offset, std::uint64_t length) const;
    /// Fills `out` from `offset`; false when the bytes are not all there.
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) const;

private:
    bool readThrough(std::uint64_t offset, std::span<std::uint8_t> out) const;

    Exiv2::BasicIo& m_io;
    std::uint64_t m_size;
    mutable std::vector<std::uint8_t> m_ahead;
    mutable std::uint64_t m_aheadOffset = 0;
};

/// Big-endian fields read one after another from bytes held in memory.
class BmffFields {
public:
    explicit BmffFields(std::span<const std::uint8_t> bytes) : m_bytes(bytes) { }

    /// The next `length` bytes (0 to 8) as an unsigned number; 0 bytes give 0. Absent past the end.
    std::optional<std::uint64_t> integer(int length);
    void skip(std::size_t length) { m_at += length; }
    std::size_t remaining() const { return m_at < m_bytes.size() ? m_bytes.size() - m_at : 0; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

} // namespace corvel
