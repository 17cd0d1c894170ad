/*
 * Assembles the callables a folder scan reads its files with, each a thin lambda over the image,
 * video or country code, together with the number of threads to use.
 */
#include "readers/FolderFileReaders.h"

#include <memory>

#include "readers/CountryLookup.h"
#include "readers/FileHeaderReader.h"
#include "readers/MovieReaders.h"
#include "readers/OrderedReads.h"
#include "readers/VideoDetailsReader.h"

namespace corvel {

FolderFileReaders FolderFileReaders::standard()
{
    FolderFileReaders readers;
    readers.isSupportedImage
        = [](const std::filesystem::path& file) { return FileHeaderReader::isSupportedImage(file); };
    readers.isRaw = [](const std::filesystem::path& file) { return FileHeaderReader::isRaw(file); };
    readers.readImage = [](int folder, const std::string& relative, const std::string& id) {
        return FileHeaderReader::readFileHeader(folder, relative, id);
    };
    // The readers of movies go with the scan that holds these readers, and start at its first movie.
    auto movies = std::make_shared<MovieReaders>();
    // Capturing the shared pointer by value means that copies of these readers use one and the
    // same MovieReaders object.
    readers.readVideo = [movies](int folder, const std::string& relative, const std::string& id) {
        return VideoDetailsReader::readVideo(folder, relative, id, *movies);
    };
    // The shared lookup is fetched when an item is filled, not while the readers are being
    // assembled.
    readers.fillCountry = [](MediaItem& item) { CountryLookup::shared().fillCountry(item); };
    readers.readThreads = machineReadThreads();
    return readers;
}

} // namespace corvel
