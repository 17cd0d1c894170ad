#pragma once

#include <filesystem>
#include <string>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace corvel::test {

/// An XMP packet as applications write it, with one description whose attributes are `attributes`
/// (namespace declarations and properties, each written " name='value'") and whose content is
/// `elements`.
inline std::string xmpPacket(const std::string& attributes, const std::string& elements = {})
{
    return "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about=''"
           + attributes + (elements.empty() ? "/>" : ">" + elements + "</rdf:Description>")
           + "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

/// The namespace whose properties hold a lens and a serial number.
inline const std::string auxNamespace = "http://ns.adobe.com/exif/1.0/aux/";

/// The lens and serial number as attributes of the auxiliary namespace, declared under "aux".
inline std::string auxAttributes(const std::string& lens, const std::string& serialNumber)
{
    return " xmlns:aux='" + auxNamespace + "' aux:Lens='" + lens + "' aux:SerialNumber='" + serialNumber + "'";
}

/// The name of namespace `index` of those that `unknownNamespaces(tag, …)` declares.
inline std::string unknownNamespace(const std::string& tag, int index)
{
    return "http://example.com/corvel/" + tag + "/" + std::to_string(index) + "/";
}

/// Declarations of `count` namespaces that only packets made with the same `tag` use, under
/// prefixes of their own, with one property in each, as attributes.
inline std::string unknownNamespaces(const std::string& tag, int count)
{
    std::string attributes;
    for (int index = 0; index < count; ++index) {
        const std::string prefix = "n" + tag + "_" + std::to_string(index);
        attributes += " xmlns:" + prefix + "='" + unknownNamespace(tag, index) + "' " + prefix + ":Setting='"
                      + std::to_string(index) + "'";
    }
    return attributes;
}

/// Replaces the XMP packet of the image at `path` by `packet`, written as it stands.
inline void writeXmpPacket(const std::filesystem::path& path, const std::string& packet)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    image->setXmpPacket(packet);
    image->writeXmpFromPacket(true);
    image->writeMetadata();
}

} // namespace corvel::test

#pragma GCC diagnostic pop
