#include "readers/CrwCaptureTime.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include "store/DateTimeText.h"

namespace corvel::CrwCaptureTime {

namespace {

// The heap of image properties, in the root heap, and the captured-time record in it: the seconds,
// a time-zone code and zone information, each four bytes.
constexpr std::uint16_t imagePropertiesTag = 0x300a;
constexpr std::uint16_t capturedTimeTag = 0x180e;
// Bits of a record's tag: where its data lie (in the heap, or in the record's own eight bytes), and
// its identifier, which includes its kind.
constexpr std::uint16_t storageBits = 0xc000;
constexpr std::uint16_t inRecord = 0x4000;
constexpr std::uint16_t idBits = 0x3fff;
constexpr std::size_t recordSize = 10;
// A heap's table lists a few dozen records; one that claims more is damaged.
constexpr std::uint32_t largestRecordCount = 4096;

struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

class Ciff {
public:
    Ciff(Exiv2::BasicIo& io, bool littleEndian) : m_io(io), m_littleEndian(littleEndian) { }

    std::optional<std::vector<std::uint8_t>> bytes(std::uint64_t offset, std::uint64_t length) const
    {
        if (offset > m_io.size() || length > m_io.size() - offset) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes(length);
        if (m_io.seek(static_cast<long>(offset), Exiv2::BasicIo::beg) != 0
            || m_io.read(bytes.data(), static_cast<long>(length)) != static_cast<long>(length)) {
            return std::nullopt;
        }
        return bytes;
    }

    std::uint32_t integer(const std::uint8_t* bytes, std::size_t length) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t at = m_littleEndian ? length - 1 - i : i;
            value = value << 8 | bytes[at];
        }
        return value;
    }

    // The data of the record whose identifier is `id` in the heap at `heap`: a heap's last four
    // bytes point at its table, a count followed by records of tag, size and offset.
    std::optional<Extent> find(const Extent& heap, std::uint16_t id) const
    {
        const auto pointer = heap.length < 4 ? std::nullopt : bytes(heap.offset + heap.length - 4, 4);
        if (!pointer) {
            return std::nullopt;
        }
        const std::uint64_t table = integer(pointer->data(), 4);
        const auto countBytes = table + 2 > heap.length - 4 ? std::nullopt : bytes(heap.offset + table, 2);
        if (!countBytes) {
            return std::nullopt;
        }
        const std::uint64_t count = integer(countBytes->data(), 2);
        if (count > largestRecordCount || table + 2 + count * recordSize > heap.length - 4) {
            return std::nullopt;
        }
        const auto records = bytes(heap.offset + table + 2, count * recordSize);
        for (std::size_t at = 0; records && at < records->size(); at += recordSize) {
            const std::uint8_t* record = records->data() + at;
            const auto tag = static_cast<std::uint16_t>(integer(record, 2));
            if ((tag & idBits) != id) {
                continue;
            }
            if ((tag & storageBits) == inRecord) {
                return Extent{heap.offset + table + 2 + at + 2, 8};
            }
            const std::uint32_t size = integer(record + 2, 4);
            const std::uint32_t offset = integer(record + 6, 4);
            if ((tag & storageBits) != 0 || offset > heap.length || size > heap.length - offset) {
                return std::nullopt;
            }
            return Extent{heap.offset + offset, size};
        }
        return std::nullopt;
    }

private:
    Exiv2::BasicIo& m_io;
    bool m_littleEndian;
};

std::optional<std::string> clockText(std::uint32_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm clock{};
    if (::gmtime_r(&time, &clock) == nullptr) {
        return std::nullopt;
    }
    return dateTimeText(
        clock.tm_year + 1900LL, clock.tm_mon + 1, clock.tm_mday, clock.tm_hour, clock.tm_min, clock.tm_sec, ':', ' ');
}

std::optional<std::string> readOpened(Exiv2::BasicIo& io)
{
    // The header: byte order, the header's length (where the root heap starts), "HEAPCCDR".
    const Ciff probe(io, true);
    const auto header = probe.bytes(0, 14);
    if (!header || std::memcmp(header->data() + 6, "HEAPCCDR", 8) != 0) {
        return std::nullopt;
    }
    const bool littleEndian = (*header)[0] == 'I' && (*header)[1] == 'I';
    if (!littleEndian && !((*header)[0] == 'M' && (*header)[1] == 'M')) {
        return std::nullopt;
    }
    const Ciff ciff(io, littleEndian);
    const std::uint32_t rootStart = ciff.integer(header->data() + 2, 4);
    if (rootStart < 14 || rootStart > io.size()) {
        return std::nullopt;
    }
    const auto properties = ciff.find(Extent{rootStart, io.size() - rootStart}, imagePropertiesTag);
    const auto captured = properties ? ciff.find(*properties, capturedTimeTag) : std::nullopt;
    const auto seconds = captured && captured->length >= 4 ? ciff.bytes(captured->offset, 4) : std::nullopt;
    if (!seconds) {
        return std::nullopt;
    }
    return clockText(ciff.integer(seconds->data(), 4));
}

} // namespace

std::optional<std::string> read(Exiv2::BasicIo& io)
{
    try {
        if (io.open() != 0) {
            return std::nullopt;
        }
        Exiv2::IoCloser closer(io);
        return readOpened(io);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace corvel::CrwCaptureTime

#pragma GCC diagnostic pop
