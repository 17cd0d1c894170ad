/*
 * Sorts a phone's lens into one of four camera roles, and builds and splits the short labels that
 * join a device name to a role word. classifyDevice works out brand, cleaned model and device
 * class first and gives up at the first one that does not fit; what passes goes to classify. There
 * the words of the lens text come first, and a focal length decides only when they leave the back
 * camera open. phoneLensLabel reaches classify too, with the device name cut from the lens text
 * itself.
 */
#include "vocabulary/PhoneCameras.h"

#include "vocabulary/CompiledPattern.h"
#include "vocabulary/DeviceClasses.h"
#include "vocabulary/FocalLengths.h"
#include "vocabulary/UnicodeText.h"

#include <cmath>

namespace corvel {

namespace PhoneCameras {

namespace {

using enum PhoneCamera;

struct RoleText {
    std::string_view raw;
    std::string_view label;
    std::string_view word;
};

// Indexed by the numeric value of the role, so the rows must keep the order of the PhoneCamera
// enumerators.
constexpr std::array<RoleText, 4> roleTexts{{
    {"front", "Front", "front"},
    {"backUltraWide", "Back ultra wide", "ultra wide"},
    {"backMain", "Back main", "main"},
    {"backTelephoto", "Back telephoto", "telephoto"},
}};

// The prefix is compared with the start of the model, so "iPhone 12 Pro" also covers "iPhone 12
// Pro Max".
struct TelephotoModel {
    std::string_view prefix;
    double focalLength;
};

// Phones whose telephoto camera sits below 7.5 mm, where the focal length alone cannot tell it
// from the main camera.
constexpr std::array<TelephotoModel, 5> shortTelephotos{{
    {"iPhone 7 Plus", 6.6},
    {"iPhone 8 Plus", 6.6},
    {"iPhone X", 6.0},
    {"iPhone 11 Pro", 6.0},
    {"iPhone 12 Pro", 6.0},
}};

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

PhoneCamera backRoleByFocalLength(double x, std::string_view model)
{
    // Written as a negation so that NaN ends here too, along with zero and negative lengths.
    if (!(x > 0)) {
        return backMain;
    }
    if (x < 3) {
        return backUltraWide;
    }
    if (x >= 7.5) {
        return backTelephoto;
    }
    for (const TelephotoModel& phone : shortTelephotos) {
        // From 3 up to 7.5 mm the model decides: 6.0 on an iPhone 12 Pro is the telephoto, on an
        // unlisted model the main camera. The tolerance lets 6.04 match 6.0, but not 6.1.
        if (model.starts_with(phone.prefix) && std::abs(phone.focalLength - x) < 0.05) {
            return backTelephoto;
        }
    }
    return backMain;
}

} // namespace

std::optional<PhoneCamera> classify(std::string_view lens, std::optional<double> focalLength, std::string_view model)
{
    const std::string lowered = UnicodeText::lower(lens);
    // Tested before "back", so a text with both words counts as front.
    if (contains(lowered, "front")) {
        return front;
    }
    if (!contains(lowered, "back")) {
        return std::nullopt;
    }
    if (contains(lowered, "telephoto")) {
        return backTelephoto;
    }
    if (contains(lowered, "ultra wide")) {
        return backUltraWide;
    }
    // A focal length written in the lens text wins over the one passed in, which is used only when
    // the text has none.
    const std::optional<double> written = focalLengthFromLensName(lowered);
    const std::optional<double> x = written ? written : focalLength;
    if (!x) {
        return backMain;
    }
    return backRoleByFocalLength(*x, model);
}

std::optional<PhoneCamera> classifyDevice(
    OptionalText make, OptionalText model, OptionalText lens, std::optional<double> focalLength)
{
    const std::optional<std::string> brand = CleanUp::brand(make, model);
    if (!brand) {
        return std::nullopt;
    }
    const std::optional<std::string> cleaned = CleanUp::model(make, model);
    if (!cleaned) {
        return std::nullopt;
    }
    const std::optional<DeviceClass> deviceClass = DeviceClasses::ruleClass(*brand, *cleaned);
    if (!deviceClass || !DeviceClasses::isPhone(*deviceClass) || !lens) {
        return std::nullopt;
    }
    // The lens may be dereferenced only after the check above; a lens of nothing but white space
    // then counts as unnamed.
    const std::string trimmedLens = UnicodeText::trimmed(*lens);
    if (trimmedLens.empty()) {
        return std::nullopt;
    }
    return classify(trimmedLens, focalLength, *cleaned);
}

std::string_view label(PhoneCamera role)
{
    return roleTexts[static_cast<std::size_t>(role)].label;
}

std::string_view roleWord(PhoneCamera role)
{
    return roleTexts[static_cast<std::size_t>(role)].word;
}

const std::map<PhoneCamera, std::string_view>& roleWords()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::map<PhoneCamera, std::string_view> words = [] {
        std::map<PhoneCamera, std::string_view> out;
        for (const PhoneCamera role : allCases()) {
            out.emplace(role, roleWord(role));
        }
        return out;
    }();
    return words;
}

std::string_view rawValue(PhoneCamera role)
{
    return roleTexts[static_cast<std::size_t>(role)].raw;
}

// The comparison is exact: "backMain" gives a role, "backmain" gives none.
std::optional<PhoneCamera> fromRawValue(std::string_view raw)
{
    for (const PhoneCamera role : allCases()) {
        if (rawValue(role) == raw) {
            return role;
        }
    }
    return std::nullopt;
}

const std::array<PhoneCamera, 4>& allCases()
{
    static constexpr std::array<PhoneCamera, 4> cases{front, backUltraWide, backMain, backTelephoto};
    return cases;
}

} // namespace PhoneCameras

namespace {

bool namesAppleDevice(std::string_view text)
{
    return text.starts_with("iPhone") || text.starts_with("iPad");
}

} // namespace

std::optional<std::string> phoneLensLabel(std::string_view lens)
{
    static const CompiledPattern side(" (front|back) ", false, "PhoneCameras");
    if (!namesAppleDevice(lens)) {
        return std::nullopt;
    }
    const std::optional<CompiledPattern::Match> match = side.firstMatch(lens);
    if (!match) {
        return std::nullopt;
    }
    const std::string_view camera = lens.substr(0, match->begin);
    // No focal length is passed, so only one written in the text can count. "iPhone 12 Pro back
    // telephoto camera" gives the camera "iPhone 12 Pro" and the word "telephoto".
    const std::optional<PhoneCamera> role = PhoneCameras::classify(lens, std::nullopt, camera);
    if (!role) {
        return std::nullopt;
    }
    return std::string(camera) + std::string(CleanUp::cameraKeySeparator) + std::string(PhoneCameras::roleWord(*role));
}

std::optional<std::pair<std::string, std::string>> splitPhoneLensLabel(std::string_view label)
{
    if (!namesAppleDevice(label)) {
        return std::nullopt;
    }
    // The last separator is the one that splits, so an earlier one stays part of the camera name.
    const std::size_t at = label.rfind(CleanUp::cameraKeySeparator);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view tail = label.substr(at + CleanUp::cameraKeySeparator.size());
    for (const PhoneCamera role : PhoneCameras::allCases()) {
        if (PhoneCameras::roleWord(role) == tail) {
            return std::pair{std::string(label.substr(0, at)), std::string(tail)};
        }
    }
    return std::nullopt;
}

} // namespace corvel
