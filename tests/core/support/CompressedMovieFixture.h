#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include <zlib.h>

#include "support/CameraFileFixture.h"

namespace corvel::test {

/// The zlib stream of `bytes`.
inline std::string zlibStream(const std::string& bytes)
{
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string stream(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION)
        != Z_OK) {
        throw std::runtime_error("cannot compress");
    }
    stream.resize(length);
    return stream;
}

/// A compressed movie box as QuickTime writes it: a box naming zlib, then a box with the size
/// `claimed` and the zlib `stream`.
inline std::string compressedMovieBoxOfStream(const std::string& stream, std::uint64_t claimed)
{
    return box("cmov", box("dcom", "zlib") + box("cmvd", bigEndian(claimed, 4) + stream));
}

/// The compressed movie box of `movie`, which says it inflates to `claimed` bytes.
inline std::string compressedMovieBox(const std::string& movie, std::uint64_t claimed)
{
    return compressedMovieBoxOfStream(zlibStream(movie), claimed);
}

inline std::string compressedMovieBox(const std::string& movie)
{
    return compressedMovieBox(movie, movie.size());
}

/// `file` with its movie box, the last box of the file, compressed as QuickTime compresses it:
/// a movie box that holds only the compressed movie box of the whole former one.
inline std::string withCompressedHeader(const std::string& file)
{
    const std::size_t movie = file.rfind("moov") - 4;
    return file.substr(0, movie) + box("moov", compressedMovieBox(file.substr(movie)));
}

} // namespace corvel::test
