#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/FileDescriptor.h"
#include "readers/FolderFile.h"

namespace corvel {

/// Lists the media files below a folder, read-only, with their size and modification time taken
/// from the directory walk itself (no file is opened). Hidden entries (names beginning with ".")
/// and the contents of packages (folders shown as one document, such as ".lrlibrary" or
/// ".photoslibrary") are left out; symbolic links are never followed, so the walk cannot loop or
/// leave the folder.
class FolderWalker {
public:
    enum class FileKind { other, photo, rawPhoto, video };
    /// Tells from a file's name (its last path component) what it is; `other` files are passed
    /// over without a count.
    using Classifier = std::function<FileKind(const std::filesystem::path& name)>;

    struct Entry {
        FolderFile file;
        FileKind kind = FileKind::other;
    };

    struct Result {
        /// In walk order, unsorted.
        std::vector<Entry> entries;
        /// Entries passed over although they may have held media: names that are not UTF-8,
        /// folders that cannot be opened, files that vanished during the walk, and symbolic links
        /// that lead out of the folder or nowhere.
        std::int64_t passedOver = 0;
        /// The listed folder, kept open: its files are opened below it (`ConfinedFile::open`),
        /// never again by path, so a folder swapped for a link after the listing leads nowhere.
        FileDescriptor folder;
    };

    /// Throws `FolderSourceError` when the folder itself is missing, not a folder or cannot be
    /// listed; anything below it that cannot be read is counted in `passedOver` and skipped.
    /// `afterListing`, when given, runs once everything is listed (tests change the tree there).
    static Result walk(const std::filesystem::path& folder, const Classifier& classify,
        const std::function<void()>& afterListing = {});

    /// Whether a folder of this name is a package, presented as one document and not entered.
    static bool isPackageName(std::string_view name);
};

} // namespace corvel
