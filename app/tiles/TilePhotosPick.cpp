// The work of one pick, away from the GUI thread: candidates from the store, the choice, and one
// thumbnail per slot from the kind of source at hand.
#include "tiles/TilePhotos.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>

#include "platform/ContinuousClock.h"
#include "platform/SystemLog.h"
#include "readers/LightroomLibrary.h"
#include "readers/photos/PhotoLibrary.h"
#include "store/MediaStore.h"
#include "tiles/LightroomPreviews.h"
#include "tiles/TilePhotoChoice.h"
#include "tiles/TileThumbnail.h"

namespace corvel {

namespace fs = std::filesystem;

namespace {

using ImageData = TilePhotoPicker::ImageData;

// Plain decimal digits, never an exponent, whatever the C locale says.
std::string decimal(double value)
{
    // Gives the shortest digits that read back as the same value, so 0.25 becomes "0.25".
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return {buffer, end};
}

std::optional<ImageData> bytesOf(const std::optional<QByteArray>& data)
{
    if (!data) {
        return std::nullopt;
    }
    return ImageData(data->begin(), data->end());
}

// Compares whole path components, not characters: for the root /a/b, /a/b/c is within, /a/bc is
// not, and /a/b itself is not either, because something must follow the root. Both paths must
// already be canonical, as fileInside makes them.
bool isWithin(const fs::path& path, const fs::path& root)
{
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

// The file at a path the store holds relative to the folder, when it lies inside the folder once
// links are followed.
std::optional<fs::path> fileInside(const fs::path& folder, const std::string& relative)
{
    std::error_code ec;
    // canonical fails on a path that does not exist, so a folder that is not mounted ends here.
    const fs::path root = fs::canonical(folder, ec);
    if (ec) {
        return std::nullopt;
    }
    // relative_path drops a leading slash; without that, joining "/x.jpg" would discard the folder
    // and give "/x.jpg". Links and ".." are resolved before the check, so "../y.jpg" is refused.
    const fs::path file = fs::canonical(folder / fs::path(relative).relative_path(), ec);
    if (ec || !isWithin(file, root) || !fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    return file;
}

// The loader tries the candidate's own file first and then its twin, moving on when a file is
// missing, lies outside the folder or yields no thumbnail. The folder is captured by value because
// the loader outlives this call.
TilePhotoPicker::Loader folderLoader(const fs::path& folder)
{
    return [folder](const TilePhotoCandidate& candidate) -> std::optional<ImageData> {
        for (const std::optional<std::string>& relative : {std::optional(candidate.sourceItemId), candidate.twin}) {
            if (!relative) {
                continue;
            }
            if (const std::optional<fs::path> file = fileInside(folder, *relative)) {
                if (auto data = bytesOf(TileThumbnail::make(*file, TilePhotos::thumbnailSize))) {
                    return data;
                }
            }
        }
        return std::nullopt;
    };
}

// Unlike the other loaders, this one does its reading up front: the previews for every candidate
// of every slot are fetched in one call, and the returned loader only looks them up and scales
// them. Candidates for which no preview came back give nothing.
TilePhotoPicker::Loader lightroomLoader(
    const fs::path& library, const fs::path& workingDirectory, const std::vector<TilePhotoSlot>& chosen)
{
    std::unordered_map<std::string, fs::path> previews;
    try {
        const LightroomLibrary::Location location = LightroomLibrary::locate(library);
        std::vector<std::string> ids;
        for (const TilePhotoSlot& slot : chosen) {
            for (const TilePhotoCandidate& candidate : slot) {
                ids.push_back(candidate.sourceItemId);
            }
        }
        // Only LightroomError is absorbed here. Other exceptions leave chooseAndRead and are
        // caught by the work started in schedulePick, which keeps the saved set.
        previews = LightroomPreviews(location.accountFolder, workingDirectory).readPreviews(ids);
    } catch (const LightroomError&) {
        // A library that cannot be located shows no previews: every load gives nothing.
    }
    return [previews = std::move(previews)](const TilePhotoCandidate& candidate) -> std::optional<ImageData> {
        const auto found = previews.find(candidate.sourceItemId);
        if (found == previews.end()) {
            return std::nullopt;
        }
        return bytesOf(TileThumbnail::make(found->second, TilePhotos::thumbnailSize));
    };
}

// The pointer must not be null, as it is used unchecked; the caller tests access first. The loader
// shares ownership, so the library stays alive while thumbnails are read.
TilePhotoPicker::Loader photosLoader(std::shared_ptr<PhotoLibrary> photos)
{
    return [photos = std::move(photos)](const TilePhotoCandidate& candidate) -> std::optional<ImageData> {
        const auto data = photos->tileImageData(candidate.sourceItemId, TilePhotos::thumbnailSize);
        if (!data) {
            return std::nullopt;
        }
        const QByteArray encoded(reinterpret_cast<const char*>(data->data()), static_cast<qsizetype>(data->size()));
        return bytesOf(TileThumbnail::makeFromData(encoded, TilePhotos::thumbnailSize));
    };
}

} // namespace

void TilePhotos::log(std::int64_t recordId, SourceKind kind, std::string_view text)
{
    SystemLog::errorLine("tilePhotos", "tile photos for source " + std::to_string(recordId) + " ("
                                           + std::string(kindText(kind)) + "): " + std::string(text));
}

// Queries the store, chooses slots of candidates, builds the loader for the kind of source, and
// reads thumbnails through it. Too few candidates give none, which makes apply delete the stack;
// temporary obstacles such as an unreadable store, a missing location or no access give the
// default keep. It touches no members, which lets it run off the GUI thread.
TilePhotos::Outcome TilePhotos::chooseAndRead(std::int64_t recordId, SourceKind kind,
    const std::optional<fs::path>& location, const Services& services, const TilePhotoPicker::StopProbe& stop)
{
    const auto note = [&](std::string_view text) { log(recordId, kind, text); };
    std::vector<TilePhotoCandidate> candidates;
    try {
        candidates = TilePhotoPicker::candidates(*services.store, recordId);
    } catch (const std::exception&) {
        note("the store could not be read; the saved set stays");
        return {};
    }
    // Taken now because the list is moved into choose below, and the note needs the count.
    const std::size_t candidateCount = candidates.size();
    const std::vector<TilePhotoSlot> chosen
        = TilePhotoChoice::choose(std::move(candidates), entriesPerSlot, TilePhotoChoice::systemRandom());
    if (chosen.empty()) {
        note("fewer than two usable photos (" + std::to_string(candidateCount) + " candidates); no stack");
        return {Outcome::Kind::none, {}};
    }
    // The time covers building the loader, and so the Lightroom preview reading, but not the store
    // query or the choice.
    const auto start = ContinuousClock::now();
    TilePhotoPicker::Loader loader;
    switch (kind) {
    case SourceKind::lightroom:
        if (!location) {
            note("no saved location for the library; the saved set stays");
            return {};
        }
        // Needs the chosen slots as well, since their previews are read before any load.
        loader = lightroomLoader(*location, services.workingDirectory, chosen);
        break;
    case SourceKind::folder:
        if (!location) {
            note("no saved location for the folder; the saved set stays");
            return {};
        }
        loader = folderLoader(*location);
        break;
    case SourceKind::applePhotos: {
        // Without a photo library the access counts as notDetermined, so services.photos is not
        // dereferenced when absent.
        const PhotoLibrary::Access access
            = services.photos ? services.photos->access() : PhotoLibrary::Access::notDetermined;
        if (!canRead(access)) {
            note(std::string("no Photos access for this copy of the app (") + accessName(access)
                 + "); nothing asks for it, and the saved set stays");
            return {};
        }
        loader = photosLoader(services.photos);
        break;
    }
    // schedulePick turns this kind away earlier; the case completes the switch.
    case SourceKind::sample:
        return {Outcome::Kind::none, {}};
    }
    const std::vector<ImageData> thumbnails = TilePhotoPicker::readThumbnails(chosen, stop, loader);
    // Two thumbnails are enough: 2 of 3 can be saved, while 1 of 3 leaves the earlier set in
    // place.
    const bool ok = thumbnails.size() >= 2 && !stop();
    const std::chrono::duration<double> elapsed = ContinuousClock::now() - start;
    const std::string text = std::to_string(thumbnails.size()) + " of " + std::to_string(chosen.size()) + " read in "
                             + decimal(elapsed.count()) + " seconds";
    Outcome saved{Outcome::Kind::saved, {}};
    for (const ImageData& data : thumbnails) {
        // Each thumbnail is copied into a QByteArray, the form apply saves and decodes.
        saved.thumbnails.emplace_back(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    }
    // The flag may rise between the check above and this one. What is returned here has no effect
    // on the stack, as stop reads the same flag that makes apply discard the outcome.
    if (stop()) {
        note(text + "; stopped for a newer pick");
        return ok ? saved : Outcome{};
    }
    if (ok) {
        note(text);
        return saved;
    }
    note(text + "; fewer than two could be read (offline, in iCloud only, or unreadable), so the saved set stays");
    return {};
}

} // namespace corvel
