#pragma once

#include <cstdint>
#include <string>

#include "readers/photos/ApplePhotosHeader.h"
#include "readers/photos/PhotoLibrary.h"

namespace corvel {

/// A stand-alone timing probe of a photo library: listing, mapping with country lookup, and the
/// header reads of an evenly spread sample of photos. The application does not call it.
namespace PhotoLibraryMeasurement {

/// The probe's report, one finding per line. Throws what `PhotoLibrary::fetchAssets` throws.
std::string report(PhotoLibrary& library, std::int64_t sampleSize, const CountryFill& fillCountry);

} // namespace PhotoLibraryMeasurement

} // namespace corvel
