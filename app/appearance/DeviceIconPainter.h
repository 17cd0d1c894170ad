#pragma once

#include <QColor>
#include <QRectF>

#include <optional>
#include <string_view>

#include "vocabulary/DeviceClasses.h"

class QPainter;

namespace corvel {

/// The picture of a device: Apple's phones and tablets get a drawing of that device in a lighter
/// stroke (standing in for the system symbols of their own platform), every other device its glyph
/// at line width 1.4.
namespace DeviceIconPainter {

inline constexpr double glyphLineWidth = 1.4;
/// The light stroke of the Apple device drawings, in view-box units.
inline constexpr double symbolLineWidth = 1.0;

void paint(QPainter& painter, DeviceClass deviceClass, std::optional<std::string_view> brand, const QRectF& square,
    const QColor& color);

} // namespace DeviceIconPainter

} // namespace corvel
