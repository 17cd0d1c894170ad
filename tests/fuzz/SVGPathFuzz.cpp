// Feeds arbitrary bytes to the path-data parser: it must return or throw its own error, never loop,
// crash or let a curve end anywhere but at a segment's own end point.
#include "glyphs/SVGPath.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvel;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        const auto segments = SVGPath::parse(input);
        for (const GlyphSegment& segment : segments) {
            if ((segment.kind() == GlyphSegment::Kind::close) != (segment.end() == nullptr)) {
                std::abort();
            }
        }
    } catch (const SVGPathError& error) {
        if (error.offset() < 0 || static_cast<std::size_t>(error.offset()) > size) {
            std::abort();
        }
    }
    return 0;
}
