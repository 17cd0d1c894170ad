/*
 * Keeps the names and outlines of the glyphs in one constant table and picks a glyph for a device
 * class or a lens text. A glyph's numeric value is its row in the table, and the lookups by glyph
 * and by name both rest on that. The lens choice runs from the most specific sign to the least:
 * phone, focal range, single focal length, and `prime` when the text gives no number. Apart from
 * constants built on first use, nothing is kept between calls.
 */
#include "glyphs/Glyph.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>
#include <string>
#include <vector>

#include "vocabulary/CompiledPattern.h"
#include "vocabulary/FocalLengths.h"
#include "vocabulary/UnicodeText.h"

namespace corvel::Glyphs {

namespace {

// Both views point at string literals, so what `rawValue` and `pathData` hand out stays valid for
// the whole run of the program.
struct Entry {
    std::string_view name;
    std::string_view pathData;
};

// In declaration order of `Glyph`.
constexpr std::array<Entry, 24> entries{{
    {"dslr", "M3 8h4l1.5-3h7L17 8h4v11H3zM8.5 13.5a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 0-7 0"},
    {"mirrorless", "M3 8h6l1-2h4l1 2h6v10H3zM8.8 13a3.2 3.2 0 1 0 6.4 0a3.2 3.2 0 1 0-6.4 0M5.5 8V6.5h2V8"},
    {"rangefinder",
        "M4.5 7h15a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 16.5v-8A1.5 1.5 0 0 1 4.5 "
        "7zM9.8 12.5a3.2 3.2 0 1 0 6.4 0a3.2 3.2 0 1 0-6.4 0M5 9h2.5v1.6H5z"},
    {"compact",
        "M5 8h14a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-6a2 2 0 0 1 2-2zM9.6 13a2.4 2.4 0 1 0 4.8 0a2.4 "
        "2.4 0 1 0-4.8 0M16.5 10.5H18"},
    {"superzoom",
        "M2.5 9h5L9 6h6l1.5 3h5v10h-19zM7.7 14a4.3 4.3 0 1 0 8.6 0a4.3 4.3 0 1 0-8.6 0M10 14a2 2 0 1 0 4 0a2 2 0 1 "
        "0-4 0"},
    {"phoneModern", "M8.5 2.5h7a2 2 0 0 1 2 2v15a2 2 0 0 1-2 2h-7a2 2 0 0 1-2-2v-15a2 2 0 0 1 2-2zM10.5 5h3"},
    {"phoneHomeButton",
        "M8.5 2.5h7a2 2 0 0 1 2 2v15a2 2 0 0 1-2 2h-7a2 2 0 0 1-2-2v-15a2 2 0 0 1 2-2zM11 18.5a1 1 0 1 0 2 0a1 1 0 "
        "1 0-2 0M6.5 6h11M6.5 16h11"},
    {"phoneClassic",
        "M9 2.5h6a2 2 0 0 1 2 2v15a2 2 0 0 1-2 2H9a2 2 0 0 1-2-2v-15a2 2 0 0 1 2-2zM9.5 5.5h5v5h-5zM9.8 "
        "13.5h.4M11.8 13.5h.4M13.8 13.5h.4M9.8 16h.4M11.8 16h.4M13.8 16h.4M9.8 18.5h.4M11.8 18.5h.4M13.8 18.5h.4"},
    {"drone",
        "M2.5 6a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0M16.5 6a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0M2.5 18a2.5 2.5 0 1 0 "
        "5 0a2.5 2.5 0 1 0-5 0M16.5 18a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0M7 8l3 2.5M17 8l-3 2.5M7 16l3-2.5M17 "
        "16l-3-2.5M10 10h4v4h-4z"},
    {"actionCamera",
        "M6.5 5h11A2.5 2.5 0 0 1 20 7.5v9a2.5 2.5 0 0 1-2.5 2.5h-11A2.5 2.5 0 0 1 4 16.5v-9A2.5 2.5 0 0 1 6.5 "
        "5zM12.4 10a2.6 2.6 0 1 0 5.2 0a2.6 2.6 0 1 0-5.2 0M7 15h4"},
    {"unknown", "M5 8h14a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-6a2 2 0 0 1 2-2zM10.5 11.5a1.5 1.5 0 1 1 2.4 "
                "1.2c-.6.4-.9.8-.9 1.3M12 16h.01"},
    {"prime", "M8 6h8v12H8zM6 8v8M8 10h8"},
    {"zoom", "M6 7h12v10H6zM4 9v6M10 7v10M14 7v10"},
    {"telephoto", "M3 9.5h4l3-2.5h11v10H10l-3-2.5H3zM14 7v10M18 7v10"},
    {"wide", "M9 7h7v10H9zM16 7c3 1.5 3 8.5 0 10M7 9v6M9 9H7M9 15H7"},
    {"phoneLens",
        "M9 5h6a4 4 0 0 1 4 4v6a4 4 0 0 1-4 4H9a4 4 0 0 1-4-4V9a4 4 0 0 1 4-4zM8.5 12a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 "
        "0-7 0M10.8 12a1.2 1.2 0 1 0 2.4 0a1.2 1.2 0 1 0-2.4 0"},
    {"lightroom", "M3 5h18v14H3zM3 16l5-5 4 4 3-3 6 6M15.5 9.5h.01"},
    {"applePhotos", "M8.8 12a3.2 3.2 0 1 0 6.4 0a3.2 3.2 0 1 0-6.4 0M12 2.5v4M12 17.5v4M2.5 12h4M17.5 12h4M5.3 5.3l2.8 "
                    "2.8M15.9 15.9l2.8 2.8M5.3 18.7l2.8-2.8M15.9 8.1l2.8-2.8"},
    {"folder", "M2.5 6h7l2 2.5h10V19h-19z"},
    {"add", "M22 4v36M4 22h36"},
    {"crosshair", "M22 2v40M2 22h40"},
    {"lock", "M5 11h14v9H5zM8 11V8a4 4 0 0 1 8 0v3"},
    {"more", "M6 12h.01M12 12h.01M18 12h.01"},
    {"allSources", "M3 9h12v12H3zM6 9V6h12v12h-3M9 6V3h12v12h-3M5.5 18l3-3.5 2.5 2.5 2-2 1.5 1.5"},
}};

// The enumerator's value is the index, with no range check: `dslr` is row 0, `add` row 19,
// `allSources` row 23. A new enumerator needs its row at the same position, or the glyphs after it
// take on their neighbours' names and outlines.
const Entry& entry(Glyph glyph)
{
    return entries[static_cast<std::size_t>(glyph)];
}

// True for more than the ASCII digits: fractions, superscripts and digits of other scripts carry a
// numeric type too. `rangeNumber` keeps such characters, and `from_chars` then refuses them, so
// the piece counts as unreadable instead of losing a digit unnoticed.
bool isNumeric(UChar32 c)
{
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// A piece of a matched focal range with every character dropped that is neither numeric nor ".",
// read as a number; absent when what remains is not one plain decimal number.
std::optional<double> rangeNumber(std::string_view piece)
{
    std::string kept;
    for (int32_t offset = 0; offset < static_cast<int32_t>(piece.size());) {
        const int32_t start = offset;
        UChar32 c = 0;
        // Moves `offset` past one code point and sets `c` negative for ill-formed bytes, which the
        // test below drops.
        U8_NEXT(reinterpret_cast<const uint8_t*>(piece.data()), offset, static_cast<int32_t>(piece.size()), c);
        if (c == '.' || (c >= 0 && isNumeric(c))) {
            kept.append(piece.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        }
    }
    double value = 0;
    const char* end = kept.data() + kept.size();
    const auto parsed = std::from_chars(kept.data(), end, value);
    // The whole of `kept` must be consumed: "200mm" leaves "200" and is read, while "1.2.3" stops
    // at its second point and is refused.
    if (kept.empty() || parsed.ec != std::errc() || parsed.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Judges a zoom by its long end, the last piece between hyphens that reads as a number. "24-70mm"
// ends at 70 and gives `zoom`; "70-200mm" ends at 200 and gives `telephoto`, as does a range
// ending at exactly 135. With no readable piece the answer is `zoom`.
Glyph zoomGlyph(std::string_view range)
{
    std::optional<double> last;
    std::size_t start = 0;
    while (start <= range.size()) {
        // The minimum turns "not found" into the end of the text, so the last piece is handled
        // like the others; `start` then passes the size and ends the loop.
        const std::size_t dash = std::min(range.find('-', start), range.size());
        if (dash > start) {
            if (const auto value = rangeNumber(range.substr(start, dash - start))) {
                last = value;
            }
        }
        start = dash + 1;
    }
    return last && *last >= 135 ? Glyph::telephoto : Glyph::zoom;
}

} // namespace

// Filled on the first call by casting 0 to 23, which relies on the enumerators having no gaps and
// no values of their own. The reference stays valid afterwards.
const std::array<Glyph, 24>& allCases()
{
    static const std::array<Glyph, 24> cases = [] {
        std::array<Glyph, 24> all{};
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = static_cast<Glyph>(i);
        }
        return all;
    }();
    return cases;
}

std::string_view rawValue(Glyph glyph)
{
    return entry(glyph).name;
}

// Compares the bytes exactly, so "PhoneModern" finds nothing.
std::optional<Glyph> fromRawValue(std::string_view rawValue)
{
    for (const Glyph glyph : allCases()) {
        if (entry(glyph).name == rawValue) {
            return glyph;
        }
    }
    return std::nullopt;
}

double viewBox(Glyph glyph)
{
    // The outlines of these two reach 40 and 42, beyond a square of 24.
    return glyph == Glyph::add || glyph == Glyph::crosshair ? 44 : 24;
}

std::string_view pathData(Glyph glyph)
{
    return entry(glyph).pathData;
}

Glyph forDeviceClass(DeviceClass deviceClass)
{
    // Without a default, a compiler that warns about unhandled enumerators can point out a new
    // device class; until it has a case it is drawn as `unknown`.
    switch (deviceClass) {
    case DeviceClass::dslr:
        return Glyph::dslr;
    case DeviceClass::mirrorless:
        return Glyph::mirrorless;
    case DeviceClass::rangefinder:
        return Glyph::rangefinder;
    case DeviceClass::compact:
        return Glyph::compact;
    case DeviceClass::superzoom:
        return Glyph::superzoom;
    case DeviceClass::phoneModern:
    case DeviceClass::tablet:
        return Glyph::phoneModern;
    case DeviceClass::phoneHomeButton:
        return Glyph::phoneHomeButton;
    case DeviceClass::phoneClassic:
        return Glyph::phoneClassic;
    case DeviceClass::drone:
        return Glyph::drone;
    case DeviceClass::actionCamera:
        return Glyph::actionCamera;
    case DeviceClass::unknown:
        break;
    }
    return Glyph::unknown;
}

std::optional<Glyph> lens(std::optional<std::string_view> lensText, bool isPhone)
{
    if (!lensText) {
        return std::nullopt;
    }
    const std::string text = UnicodeText::trimmed(*lensText);
    if (text.empty()) {
        return std::nullopt;
    }
    // Asked before the text is searched, so a phone's lens stays `phoneLens` even if its text
    // names a focal range.
    if (isPhone) {
        return Glyph::phoneLens;
    }
    // Compiled once, on first use. It wants two numbers joined by a plain hyphen, then at most one
    // space and "mm".
    static const CompiledPattern focalRange(R"((\d+(\.\d+)?)-(\d+(\.\d+)?) ?mm)", true, __FILE__);
    // A range is settled here, so the single focal length below is sought only in texts without
    // one.
    if (const auto match = focalRange.firstMatch(text)) {
        return zoomGlyph(std::string_view(text).substr(match->begin, match->end - match->begin));
    }
    const std::optional<double> focalLength = focalLengthFromLensName(text);
    if (!focalLength) {
        return Glyph::prime;
    }
    // Both limits are inclusive: 20 is `wide`, 50 is `prime`, 135 is `telephoto`.
    if (*focalLength <= 20) {
        return Glyph::wide;
    }
    return *focalLength >= 135 ? Glyph::telephoto : Glyph::prime;
}

std::optional<std::string_view> symbolName(DeviceClass deviceClass, std::optional<std::string_view> brand)
{
    // An absent brand compares unequal to the text as well, so it needs no check of its own.
    if (brand != "Apple") {
        return std::nullopt;
    }
    switch (deviceClass) {
    case DeviceClass::phoneModern:
        return "iphone";
    case DeviceClass::phoneHomeButton:
        return "iphone.homebutton";
    case DeviceClass::tablet:
        return "ipad";
    default:
        return std::nullopt;
    }
}

} // namespace corvel::Glyphs
