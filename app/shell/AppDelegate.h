#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>

#include "common/ThreadPools.h"
#include "platform/AppFolders.h"

namespace corvel {

class ApplePhotosCoordinator;
class Library;

/// Owns the one `Library`, its peer the Apple Photos coordinator, and the threads that long work runs on for the life
/// of the process, and answers the application's events: launch, items opened with the application, termination.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(AppFolders folders, QObject* parent = nullptr);
    ~AppDelegate() override;

    /// The coordinator, made on first use with its Apple Photos peer. Throws `StoreError` when the
    /// store cannot be opened.
    Library& library();
    /// The coordinator of the Apple Photos work, made with the library.
    ApplePhotosCoordinator& applePhotos();

    /// Launch and termination: the temporary share-image folder goes.
    void didFinishLaunching();
    void willTerminate();

    /// Items opened with the application: only the first counts; an empty list does nothing.
    void openItems(const std::vector<std::filesystem::path>& items);

private:
    void removeShareImageFolder() const;

    AppFolders m_folders;
    /// Outlives the library: its work, and the counts of the window's statistics, run there.
    ThreadPools m_pools;
    std::unique_ptr<Library> m_library;
    /// Joins the library above, so it goes first.
    std::unique_ptr<ApplePhotosCoordinator> m_applePhotos;
};

} // namespace corvel
