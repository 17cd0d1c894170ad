#include "readers/LibraryPick.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "readers/LightroomLibrary.h"

namespace corvel::LibraryPick {

namespace {

namespace fs = std::filesystem;

// The last path component, as a URL gives it: a trailing separator does not count.
std::string lastComponent(const fs::path& item)
{
    std::string text = item.string();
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
    if (name.size() <= suffixLength) {
        return false;
    }
    const std::string_view tail = std::string_view(name).substr(name.size() - suffixLength);
    if (tail.front() != '.') {
        return false;
    }
    return std::equal(extension.begin(), extension.end(), tail.begin() + 1,
        [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c); });
}

// Why the item cannot be opened for reading, or no error. Opening, unlike a look at its metadata,
// finds a file or folder that is there but refused to Corvel.
std::error_code openError(const fs::path& item)
{
    const int descriptor = ::open(item.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return {errno, std::generic_category()};
    }
    ::close(descriptor);
    return {};
}

bool isRefused(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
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
    if (isRefused(openError(item))) {
        return Problem(Problem::Cause::lightroomCatalogUnreadable, name);
    }
    try {
        const LightroomLibrary::Location location = LightroomLibrary::locate(item);
        if (isRefused(openError(location.accountFolder / LightroomLibrary::catalogFileName))) {
            return Problem(Problem::Cause::lightroomCatalogUnreadable, name);
        }
    } catch (const LightroomError&) {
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
    const std::error_code error = openError(item / "database" / "Photos.sqlite");
    if (isRefused(error)) {
        return Problem(Problem::Cause::photosDatabaseUnreadable, name);
    }
    if (error) {
        return Problem(Problem::Cause::noPhotosDatabase, name);
    }
    return std::nullopt;
}

} // namespace corvel::LibraryPick
