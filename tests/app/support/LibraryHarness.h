#pragma once

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"
#include "platform/FileDefaults.h"
#include "readers/LightroomLibrary.h"
#include "shell/PanelChoosers.h"
#include "support/ImageFixture.h"
#include "support/LightroomPackage.h"
#include "support/MessagePackWriter.h"
#include "support/Patience.h"
#include "support/TemporaryFolder.h"

namespace corvel::test {

/// A library and its Apple Photos peer, made as the shell makes them; it reads as the library.
struct Coordinators {
    /// Choosers open over no window, on their own.
    explicit Coordinators(std::unique_ptr<Library> made)
        : library(std::move(made))
        , applePhotos(std::make_unique<ApplePhotosCoordinator>(*library))
        , choosers(std::make_shared<PanelChoosers>([](QDialog* panel) { panel->open(); }))
    {
        library->setChoosers(choosers);
    }
    Coordinators(Coordinators&&) = default;
    /// The peer goes before the library it joined.
    Coordinators& operator=(Coordinators&& other) noexcept
    {
        applePhotos.reset();
        library = std::move(other.library);
        applePhotos = std::move(other.applePhotos);
        choosers = std::move(other.choosers);
        return *this;
    }
    ~Coordinators() { reset(); }

    void reset()
    {
        applePhotos.reset();
        library.reset();
    }

    Library* operator->() const { return library.get(); }
    Library& operator*() const { return *library; }
    Library* get() const { return library.get(); }
    ApplePhotosCoordinator& photos() const { return *applePhotos; }

    std::unique_ptr<Library> library;
    std::unique_ptr<ApplePhotosCoordinator> applePhotos;
    std::shared_ptr<PanelChoosers> choosers;
};

/// A library over a store, defaults and tile photos of its own, in a temporary folder.
class LibraryHarness {
public:
    LibraryHarness() { std::filesystem::create_directories(root() / "photos"); }

    std::filesystem::path root() const { return m_folder.path(); }
    std::filesystem::path storeFile() const { return root() / "library.sqlite"; }
    std::filesystem::path tiles() const { return root() / "Tile Photos"; }
    std::filesystem::path photos() const { return root() / "photos"; }

    std::shared_ptr<MediaStore> store()
    {
        if (!m_store) {
            m_store = MediaStore::open(storeFile().string());
        }
        return m_store;
    }
    std::shared_ptr<Defaults> defaults()
    {
        if (!m_defaults) {
            m_defaults = std::make_shared<FileDefaults>(root() / "defaults.json");
        }
        return m_defaults;
    }

    /// The defaults the next coordinator reads and writes, in place of the file's.
    void useDefaults(std::shared_ptr<Defaults> defaults) { m_defaults = std::move(defaults); }

    /// A new coordinator with its Apple Photos peer. Its first read of the store arrives later,
    /// through the event loop, as in the app: a test that needs what the store holds waits for it.
    Coordinators make(SourceImporters importers = SourceImporters::standard())
    {
        return Coordinators(std::make_unique<Library>(
            store(), defaults(), Library::Paths{tiles(), root() / "work"}, m_pools, std::move(importers)));
    }

    /// Waits until no source scans.
    static bool waitIdle(const Library& library)
    {
        return waitFor([&] { return !library.isScanning(); });
    }

    /// A folder holding `count` JPEGs with full camera details.
    std::filesystem::path jpegFolder(const std::string& name, int count)
    {
        const std::filesystem::path folder = photos() / name;
        std::filesystem::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            writeImage(folder / ("IMG_" + std::to_string(i) + ".jpg"), Exiv2::ImageType::jpeg, fullExif());
        }
        return folder;
    }

    /// A Lightroom library package holding `photos` photo documents, with a catalogue of `version`.
    std::filesystem::path lightroomLibrary(const std::string& name, int photos, const char* version = "1.2")
    {
        const std::filesystem::path library = this->photos() / name;
        const std::filesystem::path account = library / accountName(1);
        std::filesystem::create_directories(account);
        CatalogFixture catalog(account / LightroomLibrary::catalogFileName, false, version);
        for (int i = 0; i < photos; ++i) {
            catalog.add({.fullDocId = "doc" + std::to_string(i), .content = pack::map({}).bytes});
        }
        return library;
    }

    /// Forgets the store and the defaults, as a new launch would.
    void relaunch()
    {
        m_store.reset();
        m_defaults.reset();
    }

    /// The threads of every library the harness makes; they outlive the libraries.
    ThreadPools& pools() { return m_pools; }

private:
    TemporaryFolder m_folder;
    ThreadPools m_pools;
    std::shared_ptr<MediaStore> m_store;
    std::shared_ptr<Defaults> m_defaults;
};

} // namespace corvel::test
