#pragma once

#include <cstdint>

namespace corvel {

class ResidentPeak;

/// The movie reader's side of its socket: it says it is ready, then takes one request with one
/// movie's descriptor at a time, reads the movie within the time the request allows, closes the
/// descriptor and answers with the request's number.
/// It ends when the socket closes, when an answer cannot be sent, or on a request it cannot take.
namespace MovieReaderService {

/// Serves the socket at `socket` until it closes. A read whose peak resident size, as `peak` tells
/// it, went past `memoryBound`, or that ran out of memory, is answered as needing too much memory.
void serve(int socket, std::uint64_t memoryBound, ResidentPeak& peak);

} // namespace MovieReaderService

} // namespace corvel
