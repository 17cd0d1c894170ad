#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/CompressedMovieFixture.h"
#include "support/MovieFixture.h"

namespace corvel::test {

/// A box written with a 64-bit size: the size field 1, the type, the size, the content.
inline std::string wideBox(const std::string& type, const std::string& content)
{
    return bigEndian(1, 4) + type + bigEndian(content.size() + 16, 8) + content;
}

/// Forged movies, each of a form that libavformat spends seconds or hundreds of megabytes on while
/// its boxes look harmless from outside. Each is made small, by the test or benchmark that reads it.
namespace forged {

/// A track of track id `id` that is no more than its header and a handler of `subtype` ("vide",
/// "soun"...), then, beside it, a sample description of the one `entry`: libavformat reads a sample
/// description wherever it stands, for the last track.
inline std::string trackWithEntry(std::uint64_t id, const std::string& subtype, const std::string& entry)
{
    const std::string handler = flaggedBox("hdlr", 0, 0, std::string(4, '\0') + subtype + std::string(13, '\0'));
    return box("trak", movie::trackHeader(id, 0) + handler) + flaggedBox("stsd", 0, 0, bigEndian(1, 4) + entry);
}

/// A video track of track id `id` whose one MPEG-4 video entry's fields are followed by `boxes`.
inline std::string trackWithEntryBoxes(std::uint64_t id, const std::string& boxes)
{
    return trackWithEntry(id, "vide", box("mp4v", movie::sampleEntry().substr(8) + boxes));
}

/// A movie whose sample entry holds a compressed movie header written with a 64-bit box size; what
/// it inflates to is `floodBoxes` empty boxes and the next such header, `levels` deep.
inline std::string wideCompressedHeaderInSampleDescription(int levels, std::size_t floodBoxes)
{
    const std::string flood = emptyBoxes(floodBoxes);
    std::string header;
    for (int level = 0; level < levels; ++level) {
        header = wideBox("cmov", compressedMovieBox(flood + header).substr(8));
    }
    return movie::fileType() + box("moov", movie::header(0, 2500) + trackWithEntryBoxes(1, header));
}

/// A movie of `tracks` video tracks, each with a segment index in its sample entry that names
/// `references` fragments of its own, one byte apart: libavformat indexes each fragment for every
/// track there is.
inline std::string segmentIndexesInSampleDescriptions(int tracks, int references)
{
    const std::vector<std::uint32_t> sizes(static_cast<std::size_t>(references), 1);
    std::string content = movie::header(0, 2500);
    for (int track = 1; track <= tracks; ++track) {
        content += trackWithEntryBoxes(
            static_cast<std::uint64_t>(track), movie::segmentIndex(static_cast<std::uint64_t>(track) << 20, sizes));
    }
    return movie::fileType() + box("moov", content);
}

/// A movie of `tracks` video tracks whose sample entries each claim the rest of the file and hold
/// a free box up to a metadata box of `metaBytes` bytes at its end, which holds no handler:
/// libavformat searches all of it for one, once for every track.
inline std::string handlerSearchesFromSampleEntries(int tracks, std::size_t metaBytes)
{
    const std::string handler = flaggedBox("hdlr", 0, 0, std::string(4, '\0') + "vide" + std::string(13, '\0'));
    const std::string fields = movie::sampleEntry().substr(8);
    std::string content = movie::header(0, 2500);
    std::vector<std::size_t> entries;
    const std::size_t movieStart = movie::fileType().size();
    for (int track = 1; track <= tracks; ++track) {
        content += box("trak", movie::trackHeader(static_cast<std::uint64_t>(track), 0) + handler);
        entries.push_back(movieStart + 8 + content.size() + 16);
        content
            += flaggedBox("stsd", 0, 0, bigEndian(1, 4) + bigEndian(0, 4) + "mp4v" + fields + bigEndian(0, 4) + "free");
    }
    std::string file = movie::fileType() + box("moov", content);
    const std::size_t metaStart = file.size();
    file += box("meta", std::string(metaBytes, '\0'));
    for (const std::size_t entry : entries) {
        const std::size_t free = entry + 8 + fields.size();
        file.replace(entry, 4, bigEndian(file.size() - entry, 4));
        file.replace(free, 4, bigEndian(metaStart - free, 4));
    }
    return file;
}

/// A file of `count` compressed movie headers at the top level, each of which inflates to a free box
/// of `inflatedBytes` bytes.
inline std::string compressedHeaders(int count, std::size_t inflatedBytes)
{
    const std::string header = compressedMovieBox(box("free", std::string(inflatedBytes - 8, '\0')));
    std::string file = movie::fileType();
    file.reserve(file.size() + header.size() * static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        file += header;
    }
    return file;
}

/// A file of `count` compressed movie headers at the top level, each of which claims `claimed`
/// bytes and holds an empty stream.
inline std::string emptyCompressedHeaders(int count, std::uint64_t claimed)
{
    const std::string header = compressedMovieBoxOfStream(zlibStream(""), claimed);
    std::string file = movie::fileType();
    for (int n = 0; n < count; ++n) {
        file += header;
    }
    return file;
}

/// A fragmented movie followed by `indexes` segment indexes of `references` one-byte references
/// each, whose first reference lies before the start of the file: each index's below all those
/// before it.
inline std::string negativeSegmentOffsets(int indexes, int references)
{
    const std::vector<std::uint32_t> sizes(static_cast<std::size_t>(references), 1);
    const std::size_t length = movie::segmentIndex(0, sizes).size();
    std::string file = movie::fragmentedStart(0);
    for (int index = 0; index < indexes; ++index) {
        const auto end = static_cast<std::int64_t>(file.size() + length);
        const std::int64_t first = -static_cast<std::int64_t>(index + 1) * references - end;
        file += movie::segmentIndex(static_cast<std::uint64_t>(first), sizes);
    }
    return file;
}

/// A fragmented movie that ends in `indexes` segment indexes that each count 65,535 references and
/// hold none: libavformat reads them from the indexes after, then past the end of the file, where
/// they name the same place again and again.
inline std::string repeatedSegmentReferences(int indexes)
{
    std::string file = movie::fragmentedStart(0);
    const std::string index = movie::segmentIndex(0, {});
    for (int n = 0; n < indexes; ++n) {
        file += index.substr(0, index.size() - 2) + bigEndian(65535, 2);
    }
    return file;
}

/// A fragmented movie that a streaming server marked, whose random access table at the end lists
/// `count` fragments at rising places in the file, then `count` more at rising places before its
/// start: each of those below all the first ones.
inline std::string negativeRandomAccessOffsets(int count)
{
    std::string file = movie::fileType() + box("free", std::string("Anevia\x1a\x1a", 8) + std::string(8, '\0'))
                       + movie::fragmentedStart(0).substr(movie::fileType().size());
    for (int fragment = 0; fragment < 3; ++fragment) {
        file += movie::fragment(fragment + 1, fragment, 1);
    }
    std::string entries;
    for (int entry = 0; entry < 2 * count; ++entry) {
        const std::int64_t place = entry < count ? entry + 1 : entry - 2 * count;
        entries += bigEndian(0, 8) + bigEndian(static_cast<std::uint64_t>(place), 8) + std::string(3, '\x01');
    }
    const std::string table = flaggedBox("tfra", 1, 0,
        bigEndian(1, 4) + bigEndian(0, 4) + bigEndian(static_cast<std::uint64_t>(2 * count), 4) + entries);
    return file + box("mfra", table + flaggedBox("mfro", 0, 0, bigEndian(table.size() + 24, 4)));
}

/// A fragmented movie whose one fragment holds a track run of `samples` samples without a field
/// for any of them.
inline std::string longTrackRun(std::uint32_t samples)
{
    const std::string run = flaggedBox("trun", 0, 0, bigEndian(samples, 4));
    const std::string fragment = box("moof", flaggedBox("mfhd", 0, 0, bigEndian(1, 4))
                                                 + box("traf", flaggedBox("tfhd", 0, 0x020000, bigEndian(1, 4)) + run));
    return movie::fragmentedStart(0) + fragment + box("mdat", "");
}

} // namespace forged

} // namespace corvel::test
