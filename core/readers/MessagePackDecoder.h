#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "readers/MessagePackError.h"
#include "readers/MessagePackValue.h"

namespace corvel {

/// Decodes one stored MessagePack document. Strict about structure (exactly one value, no
/// truncation, no reserved byte, at most `maxDepth` container levels) and lenient about content:
/// binary and extension payloads become `skipped`, ill-formed UTF-8 is repaired with U+FFFD, and
/// map keys of any type become text. Pure and stateless; the input is read in place.
namespace MessagePackDecoder {

inline constexpr int maxDepth = 64;
/// The decoded tree of a document may take this many bytes of memory per byte of the document...
inline constexpr std::size_t memoryPerByte = 8;
/// ...and always this many, for small documents.
inline constexpr std::size_t smallestMemoryLimit = 1 << 20;

/// The bytes of memory the decoded tree of a document of `documentSize` bytes may take.
std::size_t memoryLimit(std::size_t documentSize);

/// Throws `MessagePackError`; offsets count from the first byte of `bytes`. A document whose tree
/// would take more memory than `memoryLimit` allows fails with `outOfMemory` at the value that
/// would pass it, before that memory is taken, whatever counts the input declares.
MessagePackValue decode(std::span<const std::uint8_t> bytes);
MessagePackValue decode(const std::uint8_t* data, std::size_t count);
MessagePackValue decode(const std::vector<std::uint8_t>& bytes);

} // namespace MessagePackDecoder

} // namespace corvel
