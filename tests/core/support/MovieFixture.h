#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/CameraFileFixture.h"

namespace corvel::test {

/// The movie header counts seconds from 1904-01-01, 2,082,844,800 seconds before 1970.
inline constexpr std::uint64_t movieEpochOffset = 2'082'844'800;

/// What `movieBytes` writes.
struct MovieShape {
    int samples = 25; ///< video samples of a tenth of a second each, of 16 placeholder bytes
    int fragments = 0; ///< none: the samples are listed in the movie box; else the movie box lists
                       ///< none and that many fragments follow it, the samples shared out among them
    std::uint64_t creationTime = 0; ///< in the movie header, in seconds since 1904-01-01
};

/// A full box of any flags: size, type, version, flags, content.
inline std::string flaggedBox(const std::string& type, int version, std::uint32_t flags, const std::string& content)
{
    return box(type, bigEndian(static_cast<std::uint64_t>(version), 1) + bigEndian(flags, 3) + content);
}

namespace movie {

constexpr std::uint32_t timescale = 1000;
constexpr std::uint32_t sampleDuration = 100;
constexpr std::uint32_t sampleSize = 16;

inline std::string matrix()
{
    return bigEndian(0x10000, 4) + std::string(12, '\0') + bigEndian(0x10000, 4) + std::string(12, '\0')
           + bigEndian(0x40000000, 4);
}

inline std::string header(std::uint64_t creationTime, std::uint64_t duration)
{
    return flaggedBox("mvhd", 1, 0,
        bigEndian(creationTime, 8) + bigEndian(creationTime, 8) + bigEndian(timescale, 4) + bigEndian(duration, 8)
            + bigEndian(0x10000, 4) + bigEndian(0x100, 2) + std::string(10, '\0') + matrix() + std::string(24, '\0')
            + bigEndian(2, 4));
}

// A visual sample entry of MPEG-4 video, 16 x 16, without its decoder configuration: only the
// container is ever read.
inline std::string sampleEntry()
{
    return box("mp4v", std::string(6, '\0') + bigEndian(1, 2) + std::string(16, '\0') + bigEndian(16, 2)
                           + bigEndian(16, 2) + bigEndian(0x480000, 4) + bigEndian(0x480000, 4) + std::string(4, '\0')
                           + bigEndian(1, 2) + std::string(32, '\0') + bigEndian(0x18, 2) + bigEndian(0xffff, 2));
}

// The sample tables of `samples` samples in one chunk at `chunkOffset`.
inline std::string sampleTables(int samples, std::uint64_t chunkOffset)
{
    const auto count = static_cast<std::uint64_t>(samples);
    const std::string listed = samples == 0 ? bigEndian(0, 4) : bigEndian(1, 4);
    return box("stbl", flaggedBox("stsd", 0, 0, bigEndian(1, 4) + sampleEntry())
                           + flaggedBox("stts", 0, 0,
                               listed + (samples == 0 ? "" : bigEndian(count, 4) + bigEndian(sampleDuration, 4)))
                           + flaggedBox("stsc", 0, 0,
                               listed + (samples == 0 ? "" : bigEndian(1, 4) + bigEndian(count, 4) + bigEndian(1, 4)))
                           + flaggedBox("stsz", 0, 0, bigEndian(sampleSize, 4) + bigEndian(count, 4))
                           + flaggedBox("stco", 0, 0, listed + (samples == 0 ? "" : bigEndian(chunkOffset, 4))));
}

// The header of a 16 x 16 video track of track id `id`.
inline std::string trackHeader(std::uint64_t id, std::uint64_t duration)
{
    return flaggedBox("tkhd", 0, 3,
        std::string(8, '\0') + bigEndian(id, 4) + std::string(4, '\0') + bigEndian(duration, 4) + std::string(16, '\0')
            + matrix() + bigEndian(16 << 16, 4) + bigEndian(16 << 16, 4));
}

inline std::string track(int samples, std::uint64_t chunkOffset, std::uint64_t duration)
{
    const std::string mediaHeader = flaggedBox("mdhd", 0, 0,
        std::string(8, '\0') + bigEndian(timescale, 4) + bigEndian(duration, 4) + bigEndian(0x55c4, 2)
            + std::string(2, '\0'));
    const std::string handler
        = flaggedBox("hdlr", 0, 0, std::string(4, '\0') + "vide" + std::string(12, '\0') + std::string(1, '\0'));
    const std::string dataReference
        = box("dinf", flaggedBox("dref", 0, 0, bigEndian(1, 4) + flaggedBox("url ", 0, 1, "")));
    const std::string media = box(
        "minf", flaggedBox("vmhd", 0, 1, std::string(8, '\0')) + dataReference + sampleTables(samples, chunkOffset));
    return box("trak", trackHeader(1, duration) + box("mdia", mediaHeader + handler + media));
}

// One movie fragment of `samples` samples from `firstSample` on, with its media data.
inline std::string fragment(int sequence, int firstSample, int samples)
{
    const auto count = static_cast<std::uint64_t>(samples);
    std::string runSamples;
    for (int sample = 0; sample < samples; ++sample) {
        runSamples += bigEndian(sampleDuration, 4) + bigEndian(sampleSize, 4);
    }
    // The run's data offset counts from the start of the fragment box, to after the media data's header.
    const auto withOffset = [&](std::uint64_t offset) {
        return box("moof",
            flaggedBox("mfhd", 0, 0, bigEndian(static_cast<std::uint64_t>(sequence), 4))
                + box("traf",
                    flaggedBox("tfhd", 0, 0x020000, bigEndian(1, 4))
                        + flaggedBox("tfdt", 1, 0, bigEndian(std::uint64_t{sampleDuration} * firstSample, 8))
                        + flaggedBox("trun", 0, 0x000301, bigEndian(count, 4) + bigEndian(offset, 4) + runSamples)));
    };
    const std::string moof = withOffset(withOffset(0).size() + 8);
    return moof + box("mdat", std::string(count * sampleSize, '\x5a'));
}

// A track that is no more than its header, of track id `id`.
inline std::string bareTrack(std::uint64_t id)
{
    return box("trak", trackHeader(id, 0));
}

// A fragment of no samples: its header and a track fragment with its header.
inline std::string bareFragment(int sequence)
{
    return box("moof", flaggedBox("mfhd", 0, 0, bigEndian(static_cast<std::uint64_t>(sequence), 4))
                           + box("traf", flaggedBox("tfhd", 0, 0x020000, bigEndian(1, 4))));
}

// A segment index of track 1 whose references start `firstOffset` bytes after its end, each as
// long as `sizes` says.
inline std::string segmentIndex(std::uint64_t firstOffset, const std::vector<std::uint32_t>& sizes)
{
    std::string references;
    for (const std::uint32_t size : sizes) {
        references += bigEndian(size, 4) + bigEndian(sampleDuration, 4) + bigEndian(0x90000000, 4);
    }
    return flaggedBox("sidx", 1, 0,
        bigEndian(1, 4) + bigEndian(timescale, 4) + bigEndian(0, 8) + bigEndian(firstOffset, 8) + bigEndian(0, 2)
            + bigEndian(sizes.size(), 2) + references);
}

inline std::string fileType()
{
    return box("ftyp", "isom" + bigEndian(512, 4) + "isomiso6mp41");
}

// The start of a fragmented movie: the file type box and a movie box that lists no samples and
// extends into fragments.
inline std::string fragmentedStart(std::uint64_t creationTime)
{
    const std::string extends = box("mvex", flaggedBox("trex", 0, 0,
                                                bigEndian(1, 4) + bigEndian(1, 4) + bigEndian(sampleDuration, 4)
                                                    + bigEndian(sampleSize, 4) + bigEndian(0, 4)));
    return fileType() + box("moov", header(creationTime, 0) + track(0, 0, 0) + extends);
}

// A movie of `tracks` tracks that are no more than their headers, followed by `fragments`
// fragments of no samples.
inline std::string thinFragmentsOverTracks(int tracks, std::int64_t fragments)
{
    std::string headers;
    for (int track = 1; track <= tracks; ++track) {
        headers += bareTrack(static_cast<std::uint64_t>(track));
    }
    std::string file
        = fileType()
          + box("moov",
              header(0, 0) + headers + box("mvex", flaggedBox("trex", 0, 0, bigEndian(1, 4) + std::string(16, '\0'))));
    for (std::int64_t fragment = 0; fragment < fragments; ++fragment) {
        file += bareFragment(static_cast<int>(fragment) + 1);
    }
    return file;
}

} // namespace movie

/// A minimal MP4 movie of one video track, written box by box: the file type box, the media data,
/// the movie box; or, for a fragmented movie, the file type box, a movie box that lists no samples
/// and extends into fragments, and the fragments, each a movie fragment box and its media data.
inline std::string movieBytes(const MovieShape& shape)
{
    if (shape.fragments == 0) {
        const std::string ftyp = movie::fileType();
        const std::string mdat = box("mdat", std::string(std::size_t{movie::sampleSize} * shape.samples, '\x5a'));
        const std::uint64_t duration = std::uint64_t{movie::sampleDuration} * shape.samples;
        return ftyp + mdat
               + box("moov", movie::header(shape.creationTime, duration)
                                 + movie::track(shape.samples, ftyp.size() + 8, duration));
    }
    std::string file = movie::fragmentedStart(shape.creationTime);
    int first = 0;
    for (int fragment = 0; fragment < shape.fragments; ++fragment) {
        const int next = static_cast<int>(static_cast<long long>(shape.samples) * (fragment + 1) / shape.fragments);
        file += movie::fragment(fragment + 1, first, next - first);
        first = next;
    }
    return file;
}

/// A movie whose sample tables list `samples` samples in one chunk, with the bytes of one: a
/// kilobyte that libavformat indexes sample by sample, 24 bytes a sample, before it says anything.
inline std::string movieOfManySamples(std::uint32_t samples)
{
    const std::string ftyp = movie::fileType();
    const std::uint64_t duration = std::uint64_t{movie::sampleDuration} * samples;
    return ftyp + box("mdat", std::string(movie::sampleSize, '\x5a'))
           + box(
               "moov", movie::header(0, duration) + movie::track(static_cast<int>(samples), ftyp.size() + 8, duration));
}

/// A movie of 1,001 empty tracks: more streams than libavformat takes, which it declines as out of
/// memory.
inline std::string movieOfTooManyTracks()
{
    std::string tracks;
    for (int track = 0; track <= 1000; ++track) {
        tracks += box("trak", "");
    }
    return movie::fileType() + box("moov", movie::header(0, 2500) + tracks);
}

/// The 32-bit size of the box at `offset` of `file`.
inline std::uint64_t boxSize(const std::string& file, std::size_t offset)
{
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        size = size << 8 | static_cast<unsigned char>(file.at(offset + i));
    }
    return size;
}

/// `file` with `boxes` added at the end of the content of the box that `path` names, each step the
/// first box of that type inside the one before ({"moov", "trak", "mdia"}); the boxes that hold it
/// grow to match. A missing last step is made, as an empty box at the end of its parent.
inline std::string withBoxesInside(std::string file, const std::vector<std::string>& path, const std::string& boxes)
{
    std::vector<std::size_t> holders;
    std::size_t begin = 0;
    std::size_t end = file.size();
    std::string added = boxes;
    for (std::size_t step = 0; step < path.size(); ++step) {
        std::size_t at = begin;
        while (at + 8 <= end && file.compare(at + 4, 4, path[step]) != 0) {
            at += boxSize(file, at);
        }
        if (at + 8 > end) {
            if (step + 1 != path.size()) {
                throw std::runtime_error("no box " + path[step] + " to add boxes to");
            }
            added = box(path[step], boxes);
            break;
        }
        holders.push_back(at);
        // Full boxes with a count before their children: the sample descriptions and data references.
        const bool counted = path[step] == "stsd" || path[step] == "dref";
        begin = at + 8 + (counted ? 8 : 0);
        end = at + boxSize(file, at);
    }
    file.insert(end, added);
    for (const std::size_t holder : holders) {
        file.replace(holder, 4, bigEndian(boxSize(file, holder) + added.size(), 4));
    }
    return file;
}

/// `file` with the size of the box at `offset` grown by `more` bytes, and nothing else changed.
inline std::string withBoxGrown(std::string file, std::size_t offset, std::uint64_t more)
{
    return file.replace(offset, 4, bigEndian(boxSize(file, offset) + more, 4));
}

/// `count` empty boxes of 8 bytes.
inline std::string emptyBoxes(std::size_t count, const std::string& type = "free")
{
    std::string boxes;
    boxes.reserve(count * 8);
    for (std::size_t i = 0; i < count; ++i) {
        boxes += box(type, "");
    }
    return boxes;
}

} // namespace corvel::test
