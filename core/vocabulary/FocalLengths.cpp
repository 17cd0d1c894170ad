/*
 * Turns focal lengths into 35 mm equivalents and into the labels and ranges shown for them. A
 * stored equivalent wins; otherwise the camera's brand and cleaned model pick a crop factor from
 * an ordered table, and the focal length is multiplied by it. The rules are kept as text and
 * compiled once into a parallel map for matching. A focal length can also be read out of a lens
 * name, without these tables.
 */
#include "vocabulary/FocalLengths.h"

#include "vocabulary/IcuText.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>

namespace corvel {

namespace {

struct CompiledCropRule {
    CompiledPattern pattern;
    double cropFactor;
};

using CompiledCropRules = std::map<std::string, std::vector<CompiledCropRule>, std::less<>>;

const CompiledCropRules& compiledCropRules()
{
    static const CompiledCropRules compiled = [] {
        CompiledCropRules out;
        for (const auto& [brand, brandRules] : cropRules()) {
            std::vector<CompiledCropRule>& target = out[brand];
            for (const CropRule& rule : brandRules) {
                // The end anchor makes a pattern cover the whole model; without it the D3
                // alternative would also claim "D300". Rules that allow a suffix therefore spell
                // it out, as in ( .*)?.
                target.push_back(
                    {CompiledPattern("^(?:" + rule.pattern + ")$", true, "FocalLengths"), rule.cropFactor});
            }
        }
        return out;
    }();
    return compiled;
}

// False for absent, zero, negative and NaN values, so each of them counts as not recorded.
bool isPositive(std::optional<double> value)
{
    return value && *value > 0;
}

double roundedToTenth(double value)
{
    return std::round(value * 10) / 10;
}

std::string fixed(double value, int precision)
{
    // The largest double has 309 digits before the point, so a sign, the point and the single
    // decimal used here still fit.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

} // namespace

const std::map<std::string, std::vector<CropRule>, std::less<>>& cropRules()
{
    // Narrow lists stand above broad patterns. "D750" is listed and gets 1.0; "D300" is not and
    // reaches D\d{2,4} with 1.5. Likewise the R in the first Canon rule does not take "EOS R7",
    // because only a space or the end may follow it, so the second rule gives 1.6.
    static const std::map<std::string, std::vector<CropRule>, std::less<>> rules{
        {"Nikon", {{R"(D(3|4|5|6|600|610|700|750|780|800E?|810|850|3X|4S|DF)( .*)?)", 1.0},
                      {R"(Z ?(5|6|7|8|9|f)( ?II|_2)?( .*)?)", 1.0}, {R"(Zf)", 1.0}, {R"(D\d{2,4}( .*)?)", 1.5},
                      {R"(Z ?(50|30|fc)( .*)?)", 1.5}, {R"(E4100)", 6.03}}},
        {"Canon", {{R"(EOS (5D|6D|1D[ sS]|1D X|1Ds|-1D|-1Ds|R|RP|R3|R5|R6|R8)( .*)?|EOS-1D.*)", 1.0},
                      {R"(EOS (\d{2,4}D|7D|M\d*|R7|R10|R50|R100|Rebel|Kiss)( .*)?)", 1.6},
                      {R"(PowerShot A95|DIGITAL IXUS 500|PowerShot G[56])", 4.86}, {R"(PowerShot A620)", 4.79},
                      {R"(PowerShot A520|PowerShot A700)", 6.03}, {R"(PowerShot SX100 IS)", 6.0},
                      {R"(DIGITAL IXUS 80 IS)", 6.02}}},
        {"Fujifilm", {{R"(X-(T|S|E|H|Pro|A|M)\d+.*|X100.*|XF10|X-T\d+.*)", 1.5}, {R"(GFX.*)", 0.79},
                         {R"(FinePix2800ZOOM)", 6.33}}},
        {"Sony", {{R"(ILCE-(7|9|1).*)", 1.0}, {R"(ILCE-\d{4}.*|NEX-.*|ILCE-6.*)", 1.5}, {R"(DSC-H10|DSC-T30)", 6.0},
                     {R"(DSC-F828)", 3.92}, {R"(Xperia Z3 Compact)", 5.43}}},
        {"Panasonic", {{R"(DMC-FZ35)", 5.63}, {R"(DMC-G.*|DC-G.*|DMC-GX.*|DC-GH.*)", 2.0}}},
        {"Olympus", {{R"(E-M.*|E-P.*|E-PL.*)", 2.0}, {R"(X300,D565Z,C450Z|X250,D560Z,C350Z)", 6.03},
                        {R"(SP510UZ|C765UZ|C740UZ)", 6.03}, {R"(SP350)", 4.75}, {R"(X-2,C-50Z)", 4.87}}},
        {"Apple", {{R"(iPhone 4)", 9.09}}},
        {"Nokia", {{R"(N82|N95)", 6.25}}},
        {"DJI", {{R"(FC220)", 5.5}, {R"(OT110|Osmo Pocket)", 5.65}}},
    };
    return rules;
}

std::optional<double> cropFactor(OptionalText make, OptionalText model)
{
    const std::optional<std::string> brand = CleanUp::brand(make, model);
    if (!brand) {
        return std::nullopt;
    }
    const std::optional<std::string> cleaned = CleanUp::model(make, model);
    if (!cleaned) {
        return std::nullopt;
    }
    const CompiledCropRules& rules = compiledCropRules();
    const auto brandRules = rules.find(*brand);
    if (brandRules == rules.end()) {
        return std::nullopt;
    }
    for (const CompiledCropRule& rule : brandRules->second) {
        if (rule.pattern.found(*cleaned)) {
            return rule.cropFactor;
        }
    }
    return std::nullopt;
}

std::optional<double> focal35WithCropFactor(
    std::optional<double> cropFactor, std::optional<double> focalLength, std::optional<double> focalLength35)
{
    // A stored value is returned as it is; only a computed one is rounded, so 4.3 mm at 5.63 gives
    // 24.209 and then 24.2.
    if (isPositive(focalLength35)) {
        return focalLength35;
    }
    if (isPositive(focalLength) && cropFactor) {
        return roundedToTenth(*focalLength * *cropFactor);
    }
    return std::nullopt;
}

std::optional<double> focal35(
    OptionalText make, OptionalText model, std::optional<double> focalLength, std::optional<double> focalLength35)
{
    // This check and the next come first to spare the brand and model lookup when the crop factor
    // cannot change the answer.
    if (isPositive(focalLength35)) {
        return focalLength35;
    }
    if (!isPositive(focalLength)) {
        return std::nullopt;
    }
    return focal35WithCropFactor(cropFactor(make, model), focalLength, focalLength35);
}

std::string focalLengthLabel(double millimetres)
{
    if (millimetres < 10) {
        // Rounding comes before the choice of decimals, so 4.04 becomes "4" and 9.97 becomes "10",
        // not "4.0" and "10.0".
        const double rounded = roundedToTenth(millimetres);
        return fixed(rounded, rounded == std::trunc(rounded) ? 0 : 1);
    }
    return fixed(std::round(millimetres), 0);
}

std::string_view focalBucketLabel(double millimetres)
{
    static constexpr std::array<double, 9> lowerBounds{0, 18, 24, 35, 50, 70, 105, 200, 400};
    // Scans from the highest bound down and stops at the first one reached, so 104.9 stays in
    // "70-104" and 105 opens "105-199". The row also picks the label, so both arrays must keep the
    // same length and order.
    for (std::size_t row = lowerBounds.size(); row-- > 0;) {
        if (millimetres >= lowerBounds[row]) {
            return focalBucketLabels()[row];
        }
    }
    return focalBucketLabels().front();
}

const std::array<std::string_view, 9>& focalBucketLabels()
{
    static constexpr std::array<std::string_view, 9> labels{
        "<18", "18-23", "24-34", "35-49", "50-69", "70-104", "105-199", "200-399", "400+"};
    return labels;
}

const std::array<double, 6>& referenceEquivalents()
{
    static constexpr std::array<double, 6> equivalents{24, 28, 35, 50, 85, 135};
    return equivalents;
}

std::vector<ReferenceFocalLength> referenceFocalLengths(double cropFactor)
{
    std::vector<ReferenceFocalLength> out;
    for (const double equivalent : referenceEquivalents()) {
        out.push_back({equivalent, equivalent / cropFactor});
    }
    return out;
}

std::optional<double> focalLengthFromLensName(std::string_view lens)
{
    static const CompiledPattern pattern(R"((\d+(\.\d+)?) ?mm)", false, "FocalLengths");
    // The digits must stand directly before mm with at most one space between, which is why the 24
    // of "24-70mm" is passed over. Case matters here: "70MM" is not found.
    const std::optional<CompiledPattern::Match> match = pattern.firstMatch(lens);
    if (!match) {
        return std::nullopt;
    }
    const icu::UnicodeString matched = UnicodeText::fromUtf8(lens.substr(match->begin, match->end - match->begin));
    std::string number;
    for (int32_t i = 0; i < matched.length(); i = matched.moveIndex32(i, 1)) {
        const UChar32 c = matched.char32At(i);
        // Drops the space and the letters. In ICU, \d also covers the digits of other scripts;
        // they pass this filter, but from_chars reads ASCII digits only, so such a name ends as
        // absent.
        if (c == U'.' || u_getNumericValue(c) != U_NO_NUMERIC_VALUE) {
            icu::UnicodeString(c).toUTF8String(number);
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace corvel
