#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/PhoneCameras.h"

namespace corvel {

class MediaStore;

/// Photos of one camera through one lens text at one focal length, with the role and lens label
/// that the phone rules give them.
struct PhoneLensCount {
    std::string camera;
    std::optional<std::string> lens;
    std::optional<double> focalLength;
    std::optional<PhoneCamera> phoneCamera;
    std::optional<std::string> lensLabel;
    std::int64_t photos = 0;

    bool operator==(const PhoneLensCount&) const = default;
};

/// For inspecting the phone rules: the photos of the whole store per cleaned model, lens text and
/// focal length, for every camera whose cleaned model begins with `modelPrefix` (case-sensitive;
/// empty lets every camera through). Most photos first, then by camera, then by lens (absent
/// first), then by focal length (absent first). Throws the database error.
std::vector<PhoneLensCount> phoneLensCounts(const MediaStore& store, std::string_view modelPrefix);

} // namespace corvel
