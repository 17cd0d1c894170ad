#pragma once

#include <cstdint>

#include "platform/Hasher.h"

namespace corvel {

/// What a folder scan did besides emitting its items. A pair counts two files.
struct FolderScanSummary {
    /// Files in all groups, counted before the first item.
    std::int64_t mediaFiles = 0;
    /// Files of groups that were read (or tried and found unreadable).
    std::int64_t filesRead = 0;
    /// Files of groups whose stored item was handed on unchanged.
    std::int64_t filesReused = 0;
    /// Emitted items whose group has a JPEG twin.
    std::int64_t rawJPEGPairs = 0;
    /// Emitted video items, read or reused.
    std::int64_t videos = 0;
    /// Image groups that gave no item, plus entries the walk had to pass over although they may
    /// have held media: names that are not UTF-8, folders that cannot be opened, entries that
    /// vanished, and symbolic links that lead out of the folder or nowhere.
    std::int64_t unreadable = 0;
    /// Text values of the headers read that were left out because they were binary, not UTF-8 or
    /// longer than `StoredText::longest`.
    std::int64_t droppedTexts = 0;

    friend bool operator==(const FolderScanSummary&, const FolderScanSummary&) = default;

    std::uint64_t hashValue() const
    {
        Hasher hasher;
        for (std::int64_t value :
            {mediaFiles, filesRead, filesReused, rawJPEGPairs, videos, unreadable, droppedTexts}) {
            hasher.combine(value);
        }
        return hasher.finalize();
    }
};

} // namespace corvel
