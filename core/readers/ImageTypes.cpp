/*
 * Answers questions about image files from the name alone; nothing here opens a file. The two
 * extension checks share one table lookup that ignores ASCII case, so an unknown extension is
 * neither readable nor raw. Splitting a path into its extension, and upper-casing that for
 * display, works without the table, so a file of unknown type still gets a format.
 */
#include "readers/ImageTypes.h"

#include <algorithm>
#include <array>
#include <string>

namespace corvel::ImageTypes {

namespace {

// The two flags are independent: "dng" is raw and readable, "x3f" raw but not readable, "svg"
// neither.
struct ImageType {
    std::string_view extension;
    bool readable;
    bool raw;
};

// Extensions of image types in lower case. Readable ones are the formats whose metadata the header
// reader understands; the others are images all the same (so never taken for something else).
constexpr std::array kTypes{
    ImageType{"jpg", true, false},
    ImageType{"jpeg", true, false},
    ImageType{"jpe", true, false},
    // Multi-picture files of stereo and some compact cameras: a JPEG followed by more JPEGs.
    ImageType{"mpo", true, false},
    ImageType{"tif", true, false},
    ImageType{"tiff", true, false},
    ImageType{"png", true, false},
    ImageType{"heic", true, false},
    ImageType{"heif", true, false},
    ImageType{"hif", true, false},
    ImageType{"avif", true, false},
    ImageType{"webp", true, false},
    ImageType{"gif", true, false},
    ImageType{"bmp", true, false},
    ImageType{"psd", true, false},
    ImageType{"jp2", true, false},
    ImageType{"tga", true, false},
    ImageType{"dng", true, true},
    ImageType{"cr2", true, true},
    ImageType{"cr3", true, true},
    ImageType{"crw", true, true},
    ImageType{"nef", true, true},
    ImageType{"nrw", true, true},
    ImageType{"arw", true, true},
    ImageType{"sr2", true, true},
    ImageType{"srf", true, true},
    ImageType{"orf", true, true},
    ImageType{"raf", true, true},
    ImageType{"rw2", true, true},
    ImageType{"pef", true, true},
    ImageType{"srw", true, true},
    ImageType{"mrw", true, true},
    ImageType{"svg", false, false},
    ImageType{"ico", false, false},
    ImageType{"jxl", false, false},
    ImageType{"exr", false, false},
    ImageType{"x3f", false, true},
    ImageType{"3fr", false, true},
    ImageType{"iiq", false, true},
    ImageType{"kdc", false, true},
    ImageType{"erf", false, true},
    ImageType{"mos", false, true},
    ImageType{"rwl", false, true},
};

// Expects the extension without its dot, since ".jpg" matches no entry. The result points into the
// static table, so it stays valid, and is null for an unknown extension.
const ImageType* find(std::string_view extension)
{
    std::string lower(extension);
    // Table entries are lower case, so only the argument is folded: 'J' (74) becomes 'j' (106).
    // Bytes outside A to Z stay as they are, whatever the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    const auto* it
        = std::find_if(kTypes.begin(), kTypes.end(), [&](const ImageType& type) { return type.extension == lower; });
    return it == kTypes.end() ? nullptr : &*it;
}

} // namespace

bool isReadableExtension(std::string_view extension)
{
    const ImageType* type = find(extension);
    return type != nullptr && type->readable;
}

bool isRawExtension(std::string_view extension)
{
    const ImageType* type = find(extension);
    return type != nullptr && type->raw;
}

std::string extensionOf(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".jpg" gives nothing, while "a.tar.gz"
    // gives "gz". A trailing dot, as in "photo.", also ends up empty.
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    return name.substr(dot + 1);
}

// The table is not consulted: "IMG_1.cr2" gives "CR2" and "notes.txt" gives "TXT".
std::optional<std::string> fileFormat(const std::filesystem::path& path)
{
    std::string extension = extensionOf(path);
    if (extension.empty()) {
        return std::nullopt;
    }
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return extension;
}

} // namespace corvel::ImageTypes
