/*
 * Feeds libavformat from an open descriptor through two callbacks that share one position: a read
 * advances it by the bytes it got, a seek replaces it. Since `pread` takes that position, the
 * descriptor's own offset is neither used nor moved.
 */
#include "movies/DescriptorAvio.h"

#include <cerrno>

#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace corvel {

namespace {

constexpr int bufferSize = 64 * 1024;

} // namespace

DescriptorAvio::DescriptorAvio(int descriptor, std::int64_t size, Clock::time_point deadline)
    : m_descriptor(descriptor)
    , m_size(size)
    , m_deadline(deadline)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    if (buffer == nullptr) {
        return;
    }
    m_context
        = avio_alloc_context(buffer, bufferSize, 0, this, &DescriptorAvio::readPacket, nullptr, &DescriptorAvio::seek);
    if (m_context == nullptr) {
        // Without a context nothing else owns the buffer, so it is freed here and `context()`
        // stays null.
        av_free(buffer);
    }
}

DescriptorAvio::~DescriptorAvio()
{
    if (m_context != nullptr) {
        // libavformat may have replaced the buffer given at construction, so the context's current
        // one is freed, and before the context that points to it.
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
}

int DescriptorAvio::readPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* self = static_cast<DescriptorAvio*>(opaque);
    if (Clock::now() >= self->m_deadline) {
        return AVERROR_EXIT;
    }
    for (;;) {
        const ssize_t got
            = ::pread(self->m_descriptor, buffer, static_cast<std::size_t>(size), static_cast<off_t>(self->m_position));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return AVERROR(errno);
        }
        if (got == 0) {
            // libavformat expects this code at the end, not 0.
            return AVERROR_EOF;
        }
        self->m_position += got;
        return static_cast<int>(got);
    }
}

std::int64_t DescriptorAvio::seek(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<DescriptorAvio*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    // A query: the position stays put.
    case AVSEEK_SIZE:
        return self->m_size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += self->m_position;
        break;
    case SEEK_END:
        offset += self->m_size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0) {
        return AVERROR(EINVAL);
    }
    // An offset past the end is accepted; the next read there reports the end of file.
    self->m_position = offset;
    return offset;
}

} // namespace corvel
