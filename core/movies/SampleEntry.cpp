#include "movies/SampleEntry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "readers/BmffBox.h"

namespace corvel {

namespace {

// Formats to which libavformat's tables give neither a video nor a sound codec.
constexpr std::array<std::string_view, 12> neitherFormats{
    "tmcd", "mebx", "text", "tx3g", "c608", "c708", "wvtt", "stpp", "gpmd", "camm", "rtp ", "fdsc"};

// A video entry's fields run 86 bytes from 16 bytes before their start; its palette's depth and
// colour table are the last four. A palette in the entry has a header, then 8 bytes a colour.
constexpr std::uint64_t videoFieldsLength = 86;
constexpr std::uint64_t paletteHeaderLength = 8;
constexpr std::uint64_t colourLength = 8;
constexpr std::uint64_t largestColour = 255;

// A sound entry's fields, and those that QuickTime's versions 1 and 2 add.
constexpr std::uint64_t soundFieldsLength = 20;
constexpr std::uint64_t soundVersion1Length = 16;
constexpr std::uint64_t soundVersion2Length = 36;

// libavformat looks for a field order box in codec data of at least this many bytes, and refuses
// codec data of more than the largest.
constexpr std::uint64_t leastWrappedCodecData = 10;
constexpr std::uint64_t largestCodecData = 1 << 30;

bool isCinepak(const std::string& format)
{
    constexpr std::string_view cinepak = "cvid";
    return std::equal(format.begin(), format.end(), cinepak.begin(), cinepak.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

std::optional<SampleEntry> SampleEntry::at(const BmffReader& reader, std::uint64_t start)
{
    const auto size = reader.integer(start, 4);
    std::string format = reader.text(start + 4, 4);
    if (!size || format.empty() || *size < 8) {
        return std::nullopt;
    }
    return SampleEntry{start, *size, std::move(format)};
}

bool SampleEntry::isWrappedFieldOrder(const BmffReader& reader, std::uint64_t data, std::uint64_t size)
{
    return size >= leastWrappedCodecData && size <= largestCodecData && reader.integer(data, 4) == size
           && reader.text(data + 4, 4) == "fiel";
}

std::vector<SampleEntry::Reading> SampleEntry::readings(
    const BmffReader& reader, TrackKind kind, std::uint64_t descriptionVersion) const
{
    if (kind == TrackKind::sound) {
        return soundReadings(reader, descriptionVersion);
    }
    const bool anyKind = kind == TrackKind::neither
                         && std::find(neitherFormats.begin(), neitherFormats.end(), format) == neitherFormats.end();
    std::vector<Reading> all;
    if (kind == TrackKind::video || anyKind) {
        if (const std::optional<Reading> video = videoReading(reader)) {
            all.push_back(*video);
        }
    }
    if (kind == TrackKind::video) {
        return all;
    }
    if (anyKind) {
        const std::vector<Reading> sound = soundReadings(reader, descriptionVersion);
        all.insert(all.end(), sound.begin(), sound.end());
    }
    all.push_back(subtitleReading(reader));
    // Data entries are codec data or skipped, up to their end.
    all.push_back(Reading{end()});
    return all;
}

// libavformat reads the fields, then goes back to where they would start after a header of 16
// bytes, and reads the palette's depth and colour table there; a depth of 1, 2, 4 or 8 bits with no
// colour table named, in other than a greyscale Cinepak movie, has its colours in the entry.
std::optional<SampleEntry::Reading> SampleEntry::videoReading(const BmffReader& reader) const
{
    const std::uint64_t base = start + headerLength() - 16;
    std::uint64_t fieldsEnd = base + videoFieldsLength;
    const auto depth = reader.integer(fieldsEnd - 4, 2);
    const auto table = reader.integer(fieldsEnd - 2, 2);
    if (!depth || !table) {
        return std::nullopt;
    }
    const std::uint64_t bits = *depth & 0x1f;
    const bool grey = (*depth & 0x20) != 0;
    const bool palettized = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    if (!palettized || *table != 0 || (grey && isCinepak(format))) {
        return Reading{fieldsEnd};
    }
    const auto first = reader.integer(fieldsEnd, 4);
    const auto last = reader.integer(fieldsEnd + 6, 2);
    if (!first || !last) {
        return std::nullopt;
    }
    fieldsEnd += paletteHeaderLength;
    if (*first <= largestColour && *last <= largestColour && *last >= *first) {
        fieldsEnd += colourLength * (*last - *first + 1);
    }
    return Reading{fieldsEnd};
}

// libavformat reads the fields of QuickTime's versions 1 and 2 in a description of version 0, and
// in others by the brands of the file.
std::vector<SampleEntry::Reading> SampleEntry::soundReadings(
    const BmffReader& reader, std::uint64_t descriptionVersion) const
{
    const std::uint64_t fields = start + headerLength();
    const std::uint64_t fieldsEnd = fields + soundFieldsLength;
    const std::uint64_t version = reader.integer(fields, 2).value_or(0);
    const std::uint64_t more = version == 1 ? soundVersion1Length : version == 2 ? soundVersion2Length : 0;
    if (more == 0) {
        return {Reading{fieldsEnd}};
    }
    if (descriptionVersion == 0) {
        return {Reading{fieldsEnd + more}};
    }
    return {Reading{fieldsEnd}, Reading{fieldsEnd + more}};
}

// A subtitle entry's codec data is read whole, unless the entry is an MPEG-4 systems one or the
// data too large, when what follows the header is read as boxes; codec data that is one field
// order box of its size is read as boxes in its place.
SampleEntry::Reading SampleEntry::subtitleReading(const BmffReader& reader) const
{
    const std::uint64_t fields = start + headerLength();
    const std::uint64_t rest = size - headerLength();
    if (format == "mp4s" || rest > largestCodecData) {
        return Reading{fields};
    }
    if (isWrappedFieldOrder(reader, fields, rest)) {
        return Reading{fields, true};
    }
    return Reading{end()};
}

} // namespace corvel
