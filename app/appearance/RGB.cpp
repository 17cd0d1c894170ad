/*
 * Reads colours from hexadecimal text, measures their luminance and converts them to and from Qt's
 * colour type. Text that does not fit gives no value, so callers can fall back.
 */
#include "appearance/RGB.h"

#include <QColor>

#include <cmath>
#include <cstdint>

namespace corvel::RGBs {

namespace {

std::optional<std::uint32_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint32_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint32_t>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint32_t>(c - 'a' + 10);
    }
    return std::nullopt;
}

double linear(double channel)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it; luminance
    // weights need linear light.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

std::optional<RGB> parse(std::string_view text)
{
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    // Counted before a sign is removed, so a sign takes the place of one digit: "+12345" reads as
    // 0x12345.
    if (text.size() != 6) {
        return std::nullopt;
    }
    const char sign = text.front();
    if (sign == '+' || sign == '-') {
        text.remove_prefix(1);
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const auto digit = hexDigit(c);
        if (!digit) {
            return std::nullopt;
        }
        // At most six digits are read, so the value stays within 24 bits.
        value = value * 16 + *digit;
    }
    // Of the negative forms only "-00000" passes, as zero.
    if (sign == '-' && value != 0) {
        return std::nullopt;
    }
    return RGB(value);
}

double luminance(const RGB& rgb)
{
    return 0.2126 * linear(rgb.red) + 0.7152 * linear(rgb.green) + 0.0722 * linear(rgb.blue);
}

QColor color(const RGB& rgb)
{
    return QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue));
}

std::optional<RGB> fromColor(const QColor& color)
{
    if (!color.isValid()) {
        return std::nullopt;
    }
    // Converted first, so a colour given as HSV, for instance, also yields red, green and blue.
    const QColor rgb = color.toRgb();
    return RGB(rgb.redF(), rgb.greenF(), rgb.blueF());
}

} // namespace corvel::RGBs
