#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/CleanUp.h"
#include "vocabulary/CompiledPattern.h"

namespace corvel {

/// What kind of device a camera is; decides phone statistics, glyphs and list labels.
enum class DeviceClass {
    dslr,
    mirrorless,
    rangefinder,
    compact,
    superzoom,
    phoneModern,
    phoneHomeButton,
    phoneClassic,
    tablet,
    drone,
    actionCamera,
    unknown,
};

/// Sorts cameras into device classes by an ordered list of (brand, model pattern, class) rules.
namespace DeviceClasses {

/// One rule: a cleaned model of `brand` that begins with a match of the pattern gets `deviceClass`.
struct Rule {
    std::string brand;
    CompiledPattern pattern;
    DeviceClass deviceClass;
};

/// The rules in order, compiled once per process.
const std::vector<Rule>& rules();

/// The class of the first rule of `brand` whose pattern matches `model`, or absent.
std::optional<DeviceClass> ruleClass(std::string_view brand, std::string_view model);

/// The class of a camera; `unknown` when nothing fits.
DeviceClass classify(OptionalText make, OptionalText model);

/// The class of a camera key, taken apart and cleaned again as a make and a model.
DeviceClass classifyCameraKey(std::string_view cameraKey);

/// The short label shown beside a camera, such as "DSLR" or "phone".
std::string_view label(DeviceClass deviceClass);
bool isPhone(DeviceClass deviceClass);

std::string_view rawValue(DeviceClass deviceClass);
std::optional<DeviceClass> fromRawValue(std::string_view rawValue);

/// The twelve classes in declaration order.
const std::array<DeviceClass, 12>& allCases();

} // namespace DeviceClasses

} // namespace corvel
