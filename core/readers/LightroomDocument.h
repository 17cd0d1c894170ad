#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "readers/MessagePackValue.h"

namespace corvel {

/// The kinds of catalogue asset that Corvel reads.
enum class LightroomAssetSubtype { image, video };

/// The subtype whose text in the catalogue is exactly `text`, or absent.
constexpr std::optional<LightroomAssetSubtype> lightroomAssetSubtype(std::string_view text)
{
    if (text == "image") {
        return LightroomAssetSubtype::image;
    }
    if (text == "video") {
        return LightroomAssetSubtype::video;
    }
    return std::nullopt;
}

/// One live photo or video document of a catalogue, decoded.
struct LightroomDocument {
    std::int64_t localDocId = 0;
    std::string fullDocId;
    LightroomAssetSubtype subtype = LightroomAssetSubtype::image;
    MessagePackValue content;
};

} // namespace corvel
