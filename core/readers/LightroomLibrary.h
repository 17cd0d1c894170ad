#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "readers/LightroomDocument.h"
#include "readers/LightroomError.h"
#include "readers/LightroomReadSummary.h"

namespace corvel {

/// Reads a Lightroom library package (".lrlibrary") without ever changing it: finds the catalogue,
/// copies it with its write-ahead files into a private work folder, checks its format version,
/// counts its documents and decodes every live photo and video document, one at a time.
/// Stateless; every operation is synchronous and reports failures by throwing.
namespace LightroomLibrary {

/// Receives the number of live image and video documents, once, before the first document.
using TotalCallback = std::function<void(std::int64_t)>;
/// Receives each decoded live image or video document, in the catalogue's row order.
using DocumentCallback = std::function<void(LightroomDocument)>;
/// Copies one file to a path that does not exist yet; throws `std::filesystem::filesystem_error`.
using CopyFile = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

inline constexpr const char* catalogFileName = "Managed Catalog.mcat";
inline constexpr const char* workFolderPrefix = "lightroom-";
inline constexpr int copyAttempts = 3;

/// The catalogue format versions that are read.
const std::set<std::string>& supportedSchemaVersions();

/// The account folder whose catalogue is read, and the package's other account folders.
struct Location {
    std::filesystem::path accountFolder;
    std::vector<std::filesystem::path> otherAccountFolders; // sorted by folder name

    friend bool operator==(const Location&, const Location&) = default;
};

/// The account folder with the heaviest catalogue (plus write-ahead log; ties by name). Account
/// folders are direct children named by 32 hexadecimal digits that hold a catalogue lying inside
/// the package once links are resolved. Throws `LightroomError` `noAccountFolder`, and nothing else.
Location locate(const std::filesystem::path& library);

/// Reads the library: locates it, copies the catalogue into a work folder inside
/// `workingDirectory` (removed again on every way out, as are work folders that crashed reads left
/// there), opens the copy read-only and hands on every decoded live photo and video. Throws
/// `LightroomError`, the file system's and the database's errors, and whatever a callback throws.
/// Its steps are timed as scan phases when a recorder is bound: "find catalog", "copy catalog",
/// "check schema", "count documents" and "decode MessagePack" (summed over the documents).
LightroomReadSummary read(const std::filesystem::path& library, const std::filesystem::path& workingDirectory,
    const TotalCallback& total, const DocumentCallback& document);

/// Copies the SQLite database file `relative` below the folder `root` (a library package) and its
/// "-wal" and "-shm" companions into `workFolder` under `name` (and the same suffixes), retrying
/// while another program changes them: an attempt counts only when sizes and modification dates
/// are the same before and after it. Each file is opened below `root` without following a link
/// out of it or a link as its last component, and must be a regular file. The work folder is made
/// afresh (mode 0700) for every attempt; the copies are owner-read-only, except the "-shm" file
/// that SQLite must be able to write. Returns `workFolder / name`, a path that need not exist when
/// the source did not. Throws the file system's errors, `catalogNotAFile` for a file that is not
/// a regular file inside `root`, and `catalogChangedDuringCopy` when no attempt found the files
/// at rest. `copyFile` lets a caller observe or stand in for each copy.
std::filesystem::path copyStable(const std::filesystem::path& root, const std::filesystem::path& relative,
    const std::filesystem::path& workFolder, const std::string& name, int attempts, const CopyFile& copyFile = {});

/// Removes the folder and everything inside it; errors are ignored.
void removeWorkFolder(const std::filesystem::path& folder) noexcept;

} // namespace LightroomLibrary

} // namespace corvel
