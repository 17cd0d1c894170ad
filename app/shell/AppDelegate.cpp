/*
 * Creates the library and its Apple Photos coordinator together on first use, and clears the
 * share-image folder at both ends of the process.
 */
#include "shell/AppDelegate.h"

#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"

namespace corvel {

AppDelegate::AppDelegate(AppFolders folders, QObject* parent) : QObject(parent), m_folders(std::move(folders))
{ }

AppDelegate::~AppDelegate() = default;

Library& AppDelegate::library()
{
    if (!m_library) {
        // If this throws, `m_library` stays empty and the next call tries again.
        m_library = Library::live(m_folders, m_pools);
        m_applePhotos = std::make_unique<ApplePhotosCoordinator>(*m_library);
    }
    return *m_library;
}

ApplePhotosCoordinator& AppDelegate::applePhotos()
{
    // Called for its effect: it makes the coordinator too.
    library();
    return *m_applePhotos;
}

void AppDelegate::didFinishLaunching()
{
    removeShareImageFolder();
}

void AppDelegate::willTerminate()
{
    removeShareImageFolder();
}

void AppDelegate::openItems(const std::vector<std::filesystem::path>& items)
{
    if (items.empty()) {
        return;
    }
    library().openItem(items.front());
}

void AppDelegate::removeShareImageFolder() const
{
    // The `error_code` overload keeps a file system error from throwing during launch or
    // termination.
    std::error_code ignored;
    std::filesystem::remove_all(m_folders.shareImageFolder(), ignored);
}

} // namespace corvel
