#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace corvel {

/// One metadata value as the image-metadata layer reports it: a text, a number, or a list of
/// numbers. Values of other kinds are not reported at all.
using PropertyValue = std::variant<std::string, double, std::vector<double>>;

/// Values of one metadata group, by key (the EXIF tag name, such as "FNumber").
using PropertyDictionary = std::map<std::string, PropertyValue, std::less<>>;

/// The properties of an image's first frame, grouped as the header mapping reads them. GPS
/// coordinates are decimal degrees without sign (the references carry it); the top level holds
/// "PixelWidth", "PixelHeight" and "Orientation".
struct ImageProperties {
    PropertyDictionary top;
    PropertyDictionary tiff;
    PropertyDictionary exif;
    PropertyDictionary exifAux;
    PropertyDictionary gps;
};

} // namespace corvel
