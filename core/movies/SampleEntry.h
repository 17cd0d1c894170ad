#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvel {

class BmffReader;

/// One entry of a sample description as libavformat reads it: its size and format, then fixed
/// fields, as many as the kind of its track has, then, up to the entry's end, boxes, which it reads
/// as it reads any. Its reading of the fields leaves the file where the next entry is read, past the
/// entry's end when the entry claims less than its fields.
///
/// A track's handler sets its kind (video, sound, or neither); a track whose handler names neither
/// takes its kind from each entry's format, looked up in libavformat's tables of codecs. Formats of
/// such tracks that those tables give no video or sound codec (timecode, text and metadata formats)
/// are read as neither; any other may be read as any kind.
struct SampleEntry {
    enum class TrackKind { neither, video, sound };

    /// One way libavformat may read the entry: where its fields leave the file, and whether what
    /// follows them up to the entry's end is read as boxes once already as part of the fields (a
    /// subtitle entry whose codec data is a field order box).
    struct Reading {
        std::uint64_t fieldsEnd = 0;
        bool boxesInFields = false;
    };

    std::uint64_t start = 0;
    std::uint64_t size = 0;
    std::string format;

    std::uint64_t end() const { return start + size; }

    /// The entry at `start`; absent where libavformat stops reading the description: at the end of
    /// the file, or at a size too small for an entry.
    static std::optional<SampleEntry> at(const BmffReader& reader, std::uint64_t start);

    /// Whether the `size` bytes of codec data at `data` are one field order box of that size, which
    /// libavformat reads as boxes where it reads other codec data whole.
    static bool isWrappedFieldOrder(const BmffReader& reader, std::uint64_t data, std::uint64_t size);

    /// Every way libavformat may read the entry in a track of `kind`, in a sample description of
    /// version `descriptionVersion`; none where it reaches the end of the file within the fields.
    std::vector<Reading> readings(const BmffReader& reader, TrackKind kind, std::uint64_t descriptionVersion) const;

private:
    std::uint64_t headerLength() const { return size >= 16 ? 16 : 8; }
    std::optional<Reading> videoReading(const BmffReader& reader) const;
    std::vector<Reading> soundReadings(const BmffReader& reader, std::uint64_t descriptionVersion) const;
    Reading subtitleReading(const BmffReader& reader) const;
};

} // namespace corvel
