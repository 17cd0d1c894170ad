/*
 * Serves exiv2 read-only bytes from an open descriptor: the head held in memory answers first, and
 * positioned reads fetch whatever lies beyond it. Reading, single-byte access and seeking share
 * one position, and open rewinds it and clears the end and error flags. A memory mapping is made
 * on the first request, kept for later ones and released by munmap, which close and the destructor
 * also run.
 */
#include "readers/DescriptorIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/error.hpp>

namespace corvel {

// A negative size becomes an empty file with an empty head. The head is cut using m_size, so
// m_size must stay declared before m_head in the class.
DescriptorIo::DescriptorIo(int descriptor, std::int64_t size, std::string name, std::span<const std::uint8_t> head)
    : m_descriptor(descriptor)
    , m_size(std::max<std::int64_t>(size, 0))
    , m_name(std::move(name))
    , m_head(head.first(std::min(head.size(), static_cast<std::size_t>(m_size))))
{ }

DescriptorIo::~DescriptorIo()
{
    munmap();
}

int DescriptorIo::open()
{
    m_position = 0;
    m_eof = false;
    m_error = 0;
    return 0;
}

int DescriptorIo::close()
{
    return munmap();
}

long DescriptorIo::write(const Exiv2::byte*, long)
{
    return 0;
}

long DescriptorIo::write(Exiv2::BasicIo&)
{
    return 0;
}

int DescriptorIo::putb(Exiv2::byte)
{
    return EOF;
}

Exiv2::DataBuf DescriptorIo::read(long count)
{
    // A forged length never allocates more than the file still holds.
    const long available = static_cast<long>(std::max<std::int64_t>(m_size - m_position, 0));
    // With 100 bytes left, a count of 5000 allocates 100 and a negative count allocates none.
    Exiv2::DataBuf buffer(std::clamp(count, 0L, available));
    const long got = read(buffer.pData_, buffer.size_);
    buffer.size_ = std::max(got, 0L);
    return buffer;
}

long DescriptorIo::read(Exiv2::byte* buffer, long count)
{
    long filled = 0;
    const auto headSize = static_cast<std::int64_t>(m_head.size());
    // A read may straddle the end of the head: with a head of 64 bytes, position 60 and count 10,
    // 4 bytes are copied here and the loop reads 6 from offset 64.
    if (m_position < headSize && count > 0) {
        filled = static_cast<long>(std::min<std::int64_t>(count, headSize - m_position));
        std::memcpy(buffer, m_head.data() + m_position, static_cast<std::size_t>(filled));
    }
    while (filled < count) {
        const ssize_t got = ::pread(m_descriptor, buffer + filled, static_cast<std::size_t>(count - filled),
            static_cast<off_t>(m_position + filled));
        // An interrupted call added nothing to `filled`, so the retry asks for the same bytes
        // again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            m_error = errno;
            break;
        }
        // The flag is raised only when bytes were still wanted; a read that stops exactly at the
        // last byte leaves it down.
        if (got == 0) {
            m_eof = true;
            break;
        }
        filled += static_cast<long>(got);
    }
    // Bytes gathered before an error or the end still count and still move the position.
    m_position += filled;
    return filled;
}

int DescriptorIo::getb()
{
    if (m_position < static_cast<std::int64_t>(m_head.size())) {
        return m_head[static_cast<std::size_t>(m_position++)];
    }
    Exiv2::byte byte = 0;
    return read(&byte, 1) == 1 ? byte : EOF;
}

void DescriptorIo::transfer(Exiv2::BasicIo&)
{
    throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "DescriptorIo::transfer");
}

int DescriptorIo::seek(long offset, Position from)
{
    std::int64_t base = 0;
    if (from == cur) {
        base = m_position;
    } else if (from == end) {
        base = m_size;
    }
    const std::int64_t target = base + offset;
    // A refused seek leaves both the position and the end flag as they were.
    if (target < 0) {
        return 1;
    }
    m_position = target;
    // A target beyond the end is accepted and raises the flag; one exactly at the end clears it.
    m_eof = target > m_size;
    return 0;
}

Exiv2::byte* DescriptorIo::mmap(bool isWriteable)
{
    if (isWriteable) {
        throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "DescriptorIo::mmap for writing");
    }
    // mmap rejects a length of zero, so an empty file yields a null pointer instead of an
    // exception.
    if (m_mapped == nullptr && m_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(m_size), PROT_READ, MAP_PRIVATE, m_descriptor, 0);
        if (mapped == MAP_FAILED) {
            throw Exiv2::Error(Exiv2::kerCallFailed, m_name, "mmap", errno);
        }
        m_mapped = mapped;
    }
    bigBlock_ = static_cast<Exiv2::byte*>(m_mapped);
    return bigBlock_;
}

int DescriptorIo::munmap()
{
    // A repeated call finds nothing mapped, which lets close and the destructor both come here.
    if (m_mapped != nullptr) {
        ::munmap(m_mapped, static_cast<std::size_t>(m_size));
        m_mapped = nullptr;
    }
    bigBlock_ = nullptr;
    return 0;
}

long DescriptorIo::tell() const
{
    return static_cast<long>(m_position);
}

size_t DescriptorIo::size() const
{
    return static_cast<size_t>(m_size);
}

bool DescriptorIo::isopen() const
{
    return true;
}

int DescriptorIo::error() const
{
    return m_error;
}

bool DescriptorIo::eof() const
{
    return m_eof;
}

std::string DescriptorIo::path() const
{
    return m_name;
}

} // namespace corvel

#pragma GCC diagnostic pop
