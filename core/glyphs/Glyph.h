#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "vocabulary/DeviceClasses.h"

namespace corvel {

/// The pictures Corvel draws itself as thin outlines: devices, lenses, sources and interface marks.
enum class Glyph {
    dslr,
    mirrorless,
    rangefinder,
    compact,
    superzoom,
    phoneModern,
    phoneHomeButton,
    phoneClassic,
    drone,
    actionCamera,
    unknown,
    prime,
    zoom,
    telephoto,
    wide,
    phoneLens,
    lightroom,
    applePhotos,
    folder,
    add,
    crosshair,
    lock,
    more,
    allSources,
};

namespace Glyphs {

/// The twenty-four glyphs in declaration order.
const std::array<Glyph, 24>& allCases();

/// The case's name ("phoneModern").
std::string_view rawValue(Glyph glyph);
/// The glyph of exactly a case's name, else absent.
std::optional<Glyph> fromRawValue(std::string_view rawValue);

/// The side of the square the glyph's coordinates lie in: 44 for `add` and `crosshair`, else 24.
double viewBox(Glyph glyph);

/// The glyph's outline as SVG path data, to be stroked rather than filled. Dots are strokes of
/// almost no length that show under a round cap.
std::string_view pathData(Glyph glyph);

/// The glyph of a device class; tablets are drawn as modern phones.
Glyph forDeviceClass(DeviceClass deviceClass);

/// The glyph of a lens, from its text: a phone's lens, a zoom or telephoto zoom by its focal
/// range, else wide, prime or telephoto by its focal length. Absent for no text or only white
/// space; callers draw `prime` then.
std::optional<Glyph> lens(std::optional<std::string_view> lensText, bool isPhone);

/// The system symbol drawn in place of a glyph for Apple's phones and tablets ("iphone",
/// "iphone.homebutton", "ipad"); absent for any other class or brand. The brand must be exactly
/// "Apple".
std::optional<std::string_view> symbolName(DeviceClass deviceClass, std::optional<std::string_view> brand);

} // namespace Glyphs

} // namespace corvel
