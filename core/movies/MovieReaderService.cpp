#include "movies/MovieReaderService.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include <sys/resource.h>
#include <sys/socket.h>

#include "movies/MovieContainer.h"
#include "movies/ReaderSandbox.h"
#include "platform/FileDescriptor.h"
#include "readers/MovieRequest.h"

namespace corvel::MovieReaderService {

namespace {

struct Received {
    MovieRequest request;
    FileDescriptor movie;
};

// The next request and the one descriptor that comes with it; absent when the socket closed or
// the message is not a request.
std::optional<Received> receive(int socket)
{
    std::array<std::uint8_t, MovieRequest::size + 1> buffer{};
    iovec part{buffer.data(), buffer.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    ssize_t got = 0;
    do {
        got = ::recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    const cmsghdr* rights = got > 0 ? CMSG_FIRSTHDR(&header) : nullptr;
    if (rights == nullptr || rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS
        || rights->cmsg_len != CMSG_LEN(sizeof(int))) {
        return std::nullopt;
    }
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(rights), sizeof descriptor);
    FileDescriptor movie(descriptor);
    const auto request = MovieRequest::decode(std::span(buffer).first(static_cast<std::size_t>(got)));
    if (!request || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        return std::nullopt;
    }
    return Received{*request, std::move(movie)};
}

std::uint64_t peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

MovieAnswer readWithin(const Received& received, std::uint64_t memoryBound)
{
    const std::chrono::milliseconds limit(received.request.timeLimitMilliseconds);
    ReaderSandbox::allowCpuTime(limit);
    MovieAnswer answer;
    try {
        answer = MovieContainer::read(
            received.movie.get(), received.request.fileSize, std::chrono::steady_clock::now() + limit);
    } catch (const std::bad_alloc&) {
        answer.outcome = MovieAnswer::Outcome::neededTooMuchMemory;
    }
    if (peakResidentBytes() > memoryBound) {
        answer = MovieAnswer{};
        answer.outcome = MovieAnswer::Outcome::neededTooMuchMemory;
    }
    return answer;
}

} // namespace

void serve(int socket, std::uint64_t memoryBound)
{
    if (::send(socket, &readyMark, 1, MSG_NOSIGNAL) != 1) {
        return;
    }
    for (;;) {
        std::optional<Received> received = receive(socket);
        if (!received) {
            return;
        }
        const std::array<std::uint8_t, MovieAnswer::size> answer = readWithin(*received, memoryBound).encode();
        received->movie = FileDescriptor();
        ssize_t sent = 0;
        do {
            sent = ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent != static_cast<ssize_t>(answer.size())) {
            return;
        }
    }
}

} // namespace corvel::MovieReaderService
