#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvel {

/// The XMP toolkit inside exiv2 keeps its table of namespaces in process-wide state. Its parser adds
/// every namespace a packet declares that the table lacks, without a lock, while other parsers read
/// the table: two threads decoding XMP at once could lose a packet's values. Here every XMP decode
/// in the process, those that exiv2's image readers make in the middle of their reads included,
/// takes a lock first: shared when every namespace the packet declares was registered by an earlier
/// decode (the table is then only read), exclusive otherwise. The rest of a read runs in parallel.
namespace XmpToolkit {

/// Initialises the toolkit, once per process; exiv2's set-up calls it.
void setUp();

/// The number of XMP packets decoded under the lock since the process started.
std::uint64_t decodeCount();

/// The namespace names that the packet's "xmlns" attributes declare, as written. Absent when the
/// packet is not in an encoding the search can read (UTF-16 or UTF-32, which hold NUL bytes).
std::optional<std::vector<std::string_view>> declaredNamespaces(std::string_view packet);

} // namespace XmpToolkit

} // namespace corvel
