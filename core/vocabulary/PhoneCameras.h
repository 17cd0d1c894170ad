#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vocabulary/CleanUp.h"

namespace corvel {

/// Which of a phone's cameras took a photo.
enum class PhoneCamera {
    front,
    backUltraWide,
    backMain,
    backTelephoto,
};

/// Phone-camera roles from lens texts, and the short phone lens labels ("iPhone 12 Pro · main").
namespace PhoneCameras {

/// The role a lens text, focal length and model name give; absent for a lens that is neither
/// front nor back. `lens` is expected trimmed and not empty.
std::optional<PhoneCamera> classify(std::string_view lens, std::optional<double> focalLength, std::string_view model);

/// A role only for a camera whose device rule makes it a phone and that names its lens.
std::optional<PhoneCamera> classifyDevice(
    OptionalText make, OptionalText model, OptionalText lens, std::optional<double> focalLength);

/// "Front", "Back main"...: the role as the interface names it.
std::string_view label(PhoneCamera role);

/// "front", "ultra wide", "main", "telephoto": the role's word in a phone lens label.
std::string_view roleWord(PhoneCamera role);
const std::map<PhoneCamera, std::string_view>& roleWords();

std::string_view rawValue(PhoneCamera role);
std::optional<PhoneCamera> fromRawValue(std::string_view rawValue);
const std::array<PhoneCamera, 4>& allCases();

} // namespace PhoneCameras

/// The short label of an iPhone's or iPad's lens text; absent for every other lens.
std::optional<std::string> phoneLensLabel(std::string_view lens);

/// The camera and role word of a phone lens label; absent for any other text.
std::optional<std::pair<std::string, std::string>> splitPhoneLensLabel(std::string_view label);

} // namespace corvel
