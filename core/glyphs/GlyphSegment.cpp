/*
 * Decides by kind how many of the three stored points count; `end` takes the last of these. The
 * results point into the segment itself and must not outlive it.
 */
#include "glyphs/GlyphSegment.h"

namespace corvel {

std::span<const GlyphPoint> GlyphSegment::points() const noexcept
{
    switch (m_kind) {
    case Kind::move:
    case Kind::line:
        return {m_points.data(), 1};
    case Kind::cubic:
        return {m_points.data(), 3};
    case Kind::close:
        break;
    }
    return {};
}

const GlyphPoint* GlyphSegment::end() const noexcept
{
    const auto all = points();
    return all.empty() ? nullptr : &all.back();
}

} // namespace corvel
