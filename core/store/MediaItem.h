#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/AttributeValue.h"
#include "store/MediaKind.h"

namespace corvel {

/// One photo or video as a reader produces it and the store keeps it. Absent optional fields mean
/// that the source did not say; they are never zero or empty by default.
struct MediaItem {
    MediaItem(std::string sourceItemId, MediaKind kind) : sourceItemId(std::move(sourceItemId)), kind(kind) { }

    std::string sourceItemId;
    MediaKind kind;
    std::optional<std::string> captureDate;
    std::optional<std::string> makeRaw;
    std::optional<std::string> modelRaw;
    std::optional<std::string> lens;
    std::optional<double> focalLength;
    std::optional<double> focalLength35;
    std::optional<double> aperture;
    std::optional<double> exposureTime;
    std::optional<std::int64_t> iso;
    std::optional<bool> flashFired;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<std::string> countryCode;
    std::optional<std::string> countryName;
    std::optional<std::string> state;
    std::optional<std::string> city;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<std::string> orientation;
    std::optional<std::string> fileName;
    std::optional<std::string> fileFormat;
    std::optional<std::int64_t> fileSize;
    std::optional<double> duration;
    std::optional<double> frameRate;
    std::optional<std::int64_t> rating;
    std::optional<std::string> pickFlag;
    std::optional<bool> isEdited;
    std::vector<std::string> albums;
    std::vector<std::string> keywords;
    std::vector<std::string> people;
    std::map<std::string, AttributeValue> attributes;

    /// Memberwise over all 33 fields; doubles by IEEE equality, so a NaN makes an item unequal to
    /// its own copy.
    friend bool operator==(const MediaItem&, const MediaItem&) = default;

    void hash(Hasher& hasher) const;
    std::uint64_t hashValue(std::uint64_t seed = 0x9E3779B97F4A7C15ULL) const;
};

} // namespace corvel

template <> struct std::hash<corvel::MediaItem> {
    std::size_t operator()(const corvel::MediaItem& item) const noexcept
    {
        return static_cast<std::size_t>(item.hashValue());
    }
};
