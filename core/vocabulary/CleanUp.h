#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvel {

/// A text that a file may or may not carry (absent is distinct from empty).
using OptionalText = std::optional<std::string_view>;

/// Turns the free make and model texts of photo files into one brand and one model name per camera.
/// Pure functions over constant tables; safe from any thread. Texts are UTF-8.
namespace CleanUp {

/// Between brand and model in a camera key, and between camera and role in a phone lens label.
inline constexpr std::string_view cameraKeySeparator = " \u00B7 ";

struct BrandPrefix {
    std::string prefix;
    std::string brand;
};

/// Upper-case make prefixes and their brands, searched in order; the first that fits wins.
const std::vector<BrandPrefix>& brandPrefixes();

/// Upper-case words naming a company form, dropped from a make that no prefix fits.
const std::set<std::string, std::less<>>& companyWords();

/// Brand, then model text, then the model's common name.
const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& modelAliases();

/// The brand such as "Nikon", or absent when neither text names one.
std::optional<std::string> brand(OptionalText make, OptionalText model);

/// The model without its maker's word, or absent when there is no usable model name.
std::optional<std::string> model(OptionalText make, OptionalText model);

/// Brand + separator + model; the model alone without a brand; absent without a model.
std::optional<std::string> cameraKey(OptionalText make, OptionalText model);

/// The parts before and after the first separator; (absent, key) when there is none.
std::pair<std::optional<std::string>, std::string> splitCameraKey(std::string_view key);

} // namespace CleanUp

} // namespace corvel
