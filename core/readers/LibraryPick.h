#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvel {

/// Decides from its name what kind of library a picked item is, and checks that a picked package
/// holds what the readers need, before anything is bookmarked or read. Changes nothing.
namespace LibraryPick {

inline constexpr const char* lightroomExtension = "lrlibrary";
inline constexpr const char* photosExtension = "photoslibrary";
inline constexpr const char* lightroomLibraryName = "Lightroom Library.lrlibrary";
inline constexpr const char* photosLibraryName = "Photos Library.photoslibrary";

/// Why a pick was refused; `name` is the picked item's last path component, as it stands.
class Problem : public std::runtime_error {
public:
    enum class Cause {
        notALightroomLibrary, // not named like a Lightroom library
        noLightroomCatalog, // the package holds no catalogue the Lightroom reader can find
        notAPhotosLibrary, // not named like a Photos library
        noPhotosDatabase, // the package has no "database/Photos.sqlite"
        photosDatabaseUnreadable, // a folder on the way to "database/Photos.sqlite" cannot be read
    };

    Problem(Cause cause, std::string name);

    Cause cause() const noexcept { return m_cause; }
    const std::string& name() const noexcept { return m_name; }

    friend bool operator==(const Problem& a, const Problem& b)
    {
        return a.m_cause == b.m_cause && a.m_name == b.m_name;
    }

private:
    Cause m_cause;
    std::string m_name;
};

/// The item's name, lower-cased, ends with ".lrlibrary" and has something before it.
bool isLightroomLibrary(const std::filesystem::path& item);
/// The item's name, lower-cased, ends with ".photoslibrary" and has something before it.
bool isPhotosLibrary(const std::filesystem::path& item);

/// The problem with a picked Lightroom library, or absent when it is accepted. Never throws.
std::optional<Problem> validateLightroomPick(const std::filesystem::path& item);
/// The problem with a picked Photos library, or absent when it is accepted. Never throws.
std::optional<Problem> validatePhotosPick(const std::filesystem::path& item);

} // namespace LibraryPick

} // namespace corvel
