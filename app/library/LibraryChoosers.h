#pragma once

#include <filesystem>
#include <functional>

namespace corvel {

/// The choosers of a library or a folder, which the window shows: a coordinator asks for one and
/// hears of the pick.
class LibraryChoosers {
public:
    using Picked = std::function<void(const std::filesystem::path& item)>;

    /// Why the Photos library is chosen: to connect Apple Photos at all, or, once connected, to
    /// read the camera details of the photos in iCloud from its database.
    enum class PhotosPick { first, iCloudDetails };

    virtual void chooseLightroomLibrary(Picked picked) = 0;
    /// `cancelled` runs when the chooser closes without a pick.
    virtual void choosePhotosLibrary(PhotosPick pick, Picked picked, std::function<void()> cancelled) = 0;
    virtual void chooseFolder(Picked picked) = 0;

protected:
    ~LibraryChoosers() = default;
};

} // namespace corvel
