/*
 * Sorts picked items by the suffix of their last path component, then probes the package behind an
 * accepted name. The name is checked first, so a wrongly named item is refused without a look at
 * the disk. Refusals come back as values that carry the cause and the bare name.
 */
#include "readers/LibraryPick.h"

#include <algorithm>
#include <string_view>

#include "readers/LightroomLibrary.h"

namespace corvel::LibraryPick {

namespace {

namespace fs = std::filesystem;

// The last path component, as a URL gives it: a trailing separator does not count.
std::string lastComponent(const fs::path& item)
{
    std::string text = item.string();
    // Stops at one character so that the root stays "/"; "/a/b.lrlibrary//" yields "b.lrlibrary".
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    if (text == "/") {
        return text;
    }
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Only the suffix, which is ASCII, decides: no other character lower-cases into one of its letters.
bool hasExtension(const std::string& name, std::string_view extension)
{
    const std::size_t suffixLength = extension.size() + 1;
    // An equal length is refused too: ".lrlibrary" is 10 bytes, so a name needs at least 11.
    if (name.size() <= suffixLength) {
        return false;
    }
    const std::string_view tail = std::string_view(name).substr(name.size() - suffixLength);
    if (tail.front() != '.') {
        return false;
    }
    // Only the name's side is lower-cased, so `extension` must be passed in lower case.
    return std::equal(extension.begin(), extension.end(), tail.begin() + 1,
        [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c); });
}

} // namespace

Problem::Problem(Cause cause, std::string name)
    : std::runtime_error("the picked item " + name + " is not a usable library")
    , m_cause(cause)
    , m_name(std::move(name))
{ }

bool isLightroomLibrary(const fs::path& item)
{
    return hasExtension(lastComponent(item), lightroomExtension);
}

bool isPhotosLibrary(const fs::path& item)
{
    return hasExtension(lastComponent(item), photosExtension);
}

std::optional<Problem> validateLightroomPick(const fs::path& item)
{
    const std::string name = lastComponent(item);
    if (!hasExtension(name, lightroomExtension)) {
        return Problem(Problem::Cause::notALightroomLibrary, name);
    }
    // Used purely as a probe: the location is dropped, and whatever is thrown becomes the same
    // cause.
    try {
        LightroomLibrary::locate(item);
    } catch (...) {
        return Problem(Problem::Cause::noLightroomCatalog, name);
    }
    return std::nullopt;
}

std::optional<Problem> validatePhotosPick(const fs::path& item)
{
    const std::string name = lastComponent(item);
    if (!hasExtension(name, photosExtension)) {
        return Problem(Problem::Cause::notAPhotosLibrary, name);
    }
    std::error_code ec;
    if (!fs::exists(item / "database" / "Photos.sqlite", ec)) {
        // A plainly absent file leaves `ec` clear; it is set when the lookup itself failed, such
        // as on a folder without search permission.
        return Problem(ec ? Problem::Cause::photosDatabaseUnreadable : Problem::Cause::noPhotosDatabase, name);
    }
    return std::nullopt;
}

} // namespace corvel::LibraryPick
