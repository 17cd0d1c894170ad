#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corvel {

/// The two properties of the XMP auxiliary schema that a header takes, as the packet writes them.
/// A value longer than `StoredText::longest` is left out, as an absent one, and counted: no lens is
/// named so, and a cut would make a name that no file wrote.
struct XmpAux {
    std::optional<std::string> lens;
    std::optional<std::string> serialNumber;
    /// Values of the two properties left out for their length.
    int overlong = 0;

    friend bool operator==(const XmpAux&, const XmpAux&) = default;
};

/// Why a packet gave nothing.
enum class XmpPacketError {
    tooLarge, ///< longer than `XmpAuxReader::largestPacket`, left unread
    documentType, ///< declares a document type, which no XMP packet has: its entities are never expanded
    tooDeep, ///< nests elements deeper than `XmpAuxReader::deepestElement`, left unread from there on
    notWellFormed, ///< not well-formed XML
};

/// Reads the lens and serial number of an XMP packet with a namespace-aware XML parser of its own,
/// holding nothing beyond the call: a packet's namespaces, however many and however new, are
/// never added to any table the process keeps, so packets are read on any number of threads at
/// once. Only the simple properties of the RDF descriptions count, written as attributes or as
/// elements of text, under whatever prefix the packet binds to the auxiliary namespace.
namespace XmpAuxReader {

inline constexpr std::string_view auxNamespace = "http://ns.adobe.com/exif/1.0/aux/";

/// Far beyond the packets of cameras and editors, which hold tens of kilobytes.
inline constexpr std::size_t largestPacket = std::size_t{4} << 20;

/// Far deeper than packets nest: a property is the fourth element down, counting the root, and the
/// structures that editors write inside one go a handful further. The parser keeps every open
/// element, so a packet is given up as soon as it goes deeper.
inline constexpr int deepestElement = 256;

std::variant<XmpAux, XmpPacketError> read(std::string_view packet);

} // namespace XmpAuxReader

} // namespace corvel
