#include "movies/MovieReaderService.h"

#include <array>
#include <new>
#include <optional>

#include <sys/socket.h>

#include "movies/MovieContainer.h"
#include "movies/ResidentPeak.h"
#include "platform/FileDescriptor.h"
#include "platform/SocketMessage.h"
#include "readers/MovieReaderMessages.h"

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
    std::optional<SocketMessage> message = SocketMessage::receive(socket, MovieRequest::size);
    const std::optional<MovieRequest> request = message ? MovieRequest::decode(message->bytes) : std::nullopt;
    if (!request || !message->descriptor.isOpen()) {
        return std::nullopt;
    }
    return Received{*request, std::move(message->descriptor)};
}

MovieAnswer readWithin(const Received& received, std::uint64_t memoryBound, ResidentPeak& peak)
{
    const std::chrono::milliseconds limit(received.request.timeLimitMilliseconds);
    MovieAnswer answer;
    peak.reset();
    try {
        answer = MovieContainer::read(
            received.movie.get(), received.request.fileSize, std::chrono::steady_clock::now() + limit);
    } catch (const std::bad_alloc&) {
        answer.outcome = MovieAnswer::Outcome::neededTooMuchMemory;
    }
    // A peak that cannot be read is a peak past the bound: nothing is believed of the read then.
    if (peak.bytes().value_or(memoryBound + 1) > memoryBound) {
        answer = MovieAnswer{};
        answer.outcome = MovieAnswer::Outcome::neededTooMuchMemory;
    }
    answer.request = received.request.number;
    return answer;
}

} // namespace

void serve(int socket, std::uint64_t memoryBound, ResidentPeak& peak)
{
    if (::send(socket, &readyMark, 1, MSG_NOSIGNAL) != 1) {
        return;
    }
    for (;;) {
        std::optional<Received> received = receive(socket);
        if (!received) {
            return;
        }
        const MovieAnswer::Message answer = readWithin(*received, memoryBound, peak).encode();
        received->movie = FileDescriptor();
        if (!SocketMessage::send(socket, answer)) {
            return;
        }
    }
}

} // namespace corvel::MovieReaderService
