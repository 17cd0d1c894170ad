#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "readers/MessagePackError.h"

namespace corvel {

/// What a catalogue read found, accounting for every document that was not handed on.
struct LightroomReadSummary {
    /// A live photo or video document whose content is not valid MessagePack.
    struct DecodeFailure {
        std::string fullDocId;
        MessagePackError error;

        friend bool operator==(const DecodeFailure&, const DecodeFailure&) = default;
    };

    std::filesystem::path accountFolder;
    std::vector<std::filesystem::path> otherAccountFolders; // sorted by folder name
    std::string schemaVersion;
    std::int64_t images = 0;
    std::int64_t videos = 0;
    std::int64_t deletedAssetsSkipped = 0;
    std::int64_t otherAssetsSkipped = 0; // subtype neither image nor video, or NULL
    std::int64_t nonAssetDocsSkipped = 0;
    std::vector<DecodeFailure> decodeFailures; // in reading order
    std::int64_t documentsWithoutIdSkipped = 0; // live photos and videos whose row lacks an id

    friend bool operator==(const LightroomReadSummary&, const LightroomReadSummary&) = default;
};

} // namespace corvel
