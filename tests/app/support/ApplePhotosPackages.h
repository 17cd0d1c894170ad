#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "library/ScanJob.h"
#include "support/Gate.h"
#include "support/ImageFixture.h"
#include "support/PhotosPackageFixture.h"

namespace corvel::test {

/// An asset identifier whose first hex digit names its originals folder.
inline std::string assetUuid(int index)
{
    char text[40];
    std::snprintf(text, sizeof text, "A%07X-0000-4000-8000-%012d", index, index);
    return text;
}

/// A Photos library package under `root` with `local` photos whose originals carry full camera
/// details and `iCloudOnly` photos whose originals are not in the package; the database knows the
/// camera of the latter. Asset identifiers are those of `assetUuid` from `firstAsset` on.
inline std::unique_ptr<PhotosPackageFixture> photosPackage(
    const std::filesystem::path& root, PhotosNaming naming, int local, int iCloudOnly, int firstAsset = 0)
{
    std::filesystem::create_directories(root);
    auto fixture = std::make_unique<PhotosPackageFixture>(root, naming);
    const std::filesystem::path image = root / "camera.jpg";
    writeImage(image, Exiv2::ImageType::jpeg, fullExif());
    for (int i = 0; i < local + iCloudOnly; ++i) {
        FixtureAsset asset{.uuid = assetUuid(firstAsset + i), .created = 600000000.0 + i};
        if (i >= local) {
            asset.availability = -1;
            asset.model = "iPhone 15 Pro";
            asset.lens = "iPhone 15 Pro back camera";
            asset.focalLength = 6.86;
        }
        fixture->add(asset);
        if (i < local) {
            std::filesystem::copy_file(image, fixture->originalPath(asset));
        }
    }
    std::filesystem::remove(image);
    return fixture;
}

/// The package library, whose header reads wait at `headers` and whose listings of assets wait at
/// `assets`.
class GatedPhotoLibrary final : public PhotoLibrary {
public:
    GatedPhotoLibrary(
        std::shared_ptr<PhotoLibrary> library, std::shared_ptr<Gate> headers, std::shared_ptr<Gate> assets)
        : m_library(std::move(library))
        , m_headers(std::move(headers))
        , m_assets(std::move(assets))
    { }

    Access access() const override { return m_library->access(); }
    Access requestAccess() override { return m_library->requestAccess(); }
    std::vector<PhotoAsset> fetchAssets() override
    {
        m_assets->pass();
        return m_library->fetchAssets();
    }
    HeaderResults headers(const std::vector<std::string>& ids) override
    {
        m_headers->pass();
        return m_library->headers(ids);
    }
    std::optional<std::vector<std::uint8_t>> tileImageData(const std::string& id, int side) override
    {
        return m_library->tileImageData(id, side);
    }

private:
    std::shared_ptr<PhotoLibrary> m_library;
    std::shared_ptr<Gate> m_headers;
    std::shared_ptr<Gate> m_assets;
};

/// The real readers, with header reads waiting at `headers`, database reads at `database`, the
/// scans' listings of assets at `assets` and folder scans at `folders`, before they read anything,
/// so that a held folder scan keeps no write to the store open.
inline SourceImporters gatedImporters(std::shared_ptr<Gate> headers, std::shared_ptr<Gate> database,
    std::shared_ptr<Gate> assets = std::make_shared<Gate>(), std::shared_ptr<Gate> folders = std::make_shared<Gate>())
{
    SourceImporters importers = SourceImporters::standard();
    importers.folder = [folders, import = importers.folder](
                           MediaStore& store, const ScanInput& input, const MediaStore::ProgressCallback& progress) {
        folders->pass();
        return import(store, input, progress);
    };
    importers.photoLibrary
        = [headers, assets, make = importers.photoLibrary](const std::optional<std::filesystem::path>& package,
              const std::filesystem::path& work) -> std::shared_ptr<PhotoLibrary> {
        return std::make_shared<GatedPhotoLibrary>(make(package, work), headers, assets);
    };
    importers.photosDatabase = [database, read = importers.photosDatabase](
                                   const std::filesystem::path& package, const std::filesystem::path& work) {
        database->pass();
        return read(package, work);
    };
    return importers;
}

/// Whether `folder` holds nothing (or does not exist).
inline bool isEmptyFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    return !std::filesystem::exists(folder, error) || std::filesystem::is_empty(folder, error);
}

} // namespace corvel::test
