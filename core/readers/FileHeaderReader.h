#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "readers/ConfinedFile.h"
#include "readers/ImageProperties.h"
#include "store/MediaItem.h"

namespace corvel {

/// Turns the metadata header of one image into a photo item. Nothing here decodes pixels or writes
/// anywhere; countries are the caller's (see CountryLookup::fillCountry). Every function is
/// synchronous, never throws and may be called from any thread.
namespace FileHeaderReader {

/// A file's header item, with the number of its text values that were left out because they were
/// binary, not UTF-8 (the store keeps only text) or longer than `StoredText::longest`.
struct FileHeader {
    MediaItem item;
    std::int64_t droppedTexts = 0;
};

/// Whether the file's extension names an image type whose headers can be read.
bool isSupportedImage(const std::filesystem::path& file);

/// Whether the file's extension names a camera raw format.
bool isRaw(const std::filesystem::path& file);

/// The item for the first image of the file, with file name, upper-case extension as format and
/// file size; absent when the file is not a readable image (the caller counts it unreadable). The
/// file must be a regular file and not a link (see `ConfinedFile::openPath`).
std::optional<MediaItem> readFile(const std::filesystem::path& file, std::string sourceItemId);

/// `readFile` with the count of dropped texts.
std::optional<FileHeader> readFileHeader(const std::filesystem::path& file, std::string sourceItemId);

/// The same for the file `relative` below the folder descriptor `folder`, opened with
/// `ConfinedFile::open`: nothing outside the folder is ever read. Safe from several threads.
std::optional<FileHeader> readFileHeader(int folder, const std::filesystem::path& relative, std::string sourceItemId);

/// The same for a file already opened.
std::optional<FileHeader> readOpened(
    const ConfinedFile& file, const std::filesystem::path& name, std::string sourceItemId);

/// The item for image bytes held in memory: the byte count as file size, the detected format's
/// usual extension as file format, no file name. Absent when the bytes are not a readable image.
std::optional<MediaItem> readData(std::span<const std::uint8_t> bytes, std::string sourceItemId);

/// The photo item described by one image's properties; fields without a qualifying property stay
/// absent.
MediaItem mediaItem(const ImageProperties& properties, std::string sourceItemId);

/// An EXIF date text ("2019:06:01 12:34:56", possibly with fraction or zone) in the item's form
/// "2019-06-01T12:34:56"; absent when it does not have that shape or its fields are no real date
/// and time (see `ValueRanges::dateTimeCharacters`), as with placeholders of zeros.
std::optional<std::string> captureDateText(std::string_view text);

} // namespace FileHeaderReader

} // namespace corvel
