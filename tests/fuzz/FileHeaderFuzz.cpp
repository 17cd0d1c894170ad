// Image bytes from anywhere (an Apple Photos asset, a damaged file) go through the header reader:
// whatever they hold, it must answer an item or nothing, without reading outside the buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "readers/FileHeaderReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvel::FileHeaderReader::readData(std::span<const std::uint8_t>(data, size), "fuzz");
    return 0;
}
