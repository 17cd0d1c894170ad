#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <vector>

#include "glyphs/Glyph.h"
#include "glyphs/GlyphSegment.h"

class QPainter;

namespace corvel {

/// Draws glyphs from their parsed outlines, which are read once per process and only scaled after.
namespace GlyphPainter {

/// Segments as a painter path, in their own units.
QPainterPath pathOf(const std::vector<GlyphSegment>& segments);

/// The glyph's outline in its own view-box units; empty when its path data could not be read.
const QPainterPath& outline(Glyph glyph);

/// The outline fitted into `rect`: the view box scaled to the shorter side and centred.
QPainterPath path(Glyph glyph, const QRectF& rect);

/// Strokes the glyph fitted into `rect` with round caps and joins. `lineWidth` is in view-box
/// units, so the stroke grows with the size the glyph is drawn at.
void stroke(QPainter& painter, Glyph glyph, const QRectF& rect, double lineWidth, const QColor& color);

} // namespace GlyphPainter

} // namespace corvel
