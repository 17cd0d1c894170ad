// Feeds arbitrary bytes to the camera vocabulary: the input is split at line feeds into make, model
// and lens, and the first eight bytes (when there are eight) also serve as a focal length.
#include "vocabulary/CleanUp.h"
#include "vocabulary/CleanUpFunctions.h"
#include "vocabulary/DeviceClasses.h"
#include "vocabulary/FocalLengths.h"
#include "vocabulary/PhoneCameras.h"
#include "vocabulary/UnicodeText.h"

#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvel;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t first = input.find('\n');
    const std::string_view make = input.substr(0, first);
    const std::string_view rest = first == std::string_view::npos ? std::string_view() : input.substr(first + 1);
    const std::size_t second = rest.find('\n');
    const std::string_view model = rest.substr(0, second);
    const std::string_view lens = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
    std::optional<double> focalLength;
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        focalLength = value;
    }

    // The memoised entry points take bytes from the store as they come.
    CleanUpFunctions::cameraInfo(make, model);
    CleanUpFunctions::lensName(lens);
    CleanUpFunctions::phoneCamera(make, model, lens, focalLength);

    // The pure functions take well-formed texts.
    if (!UnicodeText::isValidUtf8(input)) {
        return 0;
    }
    CleanUp::cameraKey(make, model);
    CleanUp::splitCameraKey(input);
    DeviceClasses::classifyCameraKey(input);
    focal35(make, model, focalLength, std::nullopt);
    focalLengthFromLensName(lens);
    if (focalLength && *focalLength >= 0) {
        focalBucketLabel(*focalLength);
    }
    PhoneCameras::classify(lens, focalLength, model);
    phoneLensLabel(lens);
    splitPhoneLensLabel(lens);
    return 0;
}
