#pragma once

#include <cstdint>
#include <functional>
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

/// While a value lives, the XMP packets decoded on its thread are decoded only when `wanted` says
/// so (it is given the packet); the others come out as holding no properties, at no cost. For
/// reads that store little of what a packet holds. Values do not nest.
class DecodeOnly {
public:
    explicit DecodeOnly(std::function<bool(std::string_view packet)> wanted);
    DecodeOnly(const DecodeOnly&) = delete;
    DecodeOnly& operator=(const DecodeOnly&) = delete;
    ~DecodeOnly();

private:
    std::function<bool(std::string_view)> m_wanted;
};

/// The namespace names that the packet's "xmlns" attributes declare, as written. Absent when the
/// packet is not in an encoding the search can read (UTF-16 or UTF-32, which hold NUL bytes).
std::optional<std::vector<std::string_view>> declaredNamespaces(std::string_view packet);

} // namespace XmpToolkit

} // namespace corvel
