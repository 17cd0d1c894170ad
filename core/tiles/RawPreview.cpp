/*
 * Opens a raw file with Exiv2, compares its embedded previews by their listed dimensions and
 * extracts the chosen one alone. The orientation comes from the raw file's own metadata, not from
 * the preview. A file without previews and an exception while reading both end as an absent
 * result.
 */
#include "tiles/RawPreview.h"

#include <algorithm>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include "readers/ImageMetadataReader.h"

namespace corvel::RawPreview {

namespace {

// A tag that is missing, empty or outside 1 to 8 counts as 1, which means no rotation or
// mirroring; a stored 0 or 9 therefore leaves the image as it is.
int orientationOf(const Exiv2::ExifData& exif)
{
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (found == exif.end() || found->count() == 0) {
        return 1;
    }
    const long value = found->toLong(0);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

} // namespace

std::optional<RawPreviewImage> read(const std::filesystem::path& file, int longSide)
{
    ImageMetadataReader::setUpExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.string());
        if (image.get() == nullptr) {
            return std::nullopt;
        }
        // Must come before the preview manager is built, which finds previews through the metadata
        // read here; the orientation below needs it too.
        image->readMetadata();
        Exiv2::PreviewManager manager(*image);
        const Exiv2::PreviewPropertiesList list = manager.getPreviewProperties();
        if (list.empty()) {
            return std::nullopt;
        }
        const auto sideOf = [](const Exiv2::PreviewProperties& p) { return std::max(p.width_, p.height_); };
        const Exiv2::PreviewProperties* best = nullptr;
        for (const Exiv2::PreviewProperties& properties : list) {
            const bool large = sideOf(properties) >= static_cast<std::uint32_t>(longSide);
            if (best == nullptr) {
                best = &properties;
                continue;
            }
            const bool bestLarge = sideOf(*best) >= static_cast<std::uint32_t>(longSide);
            // For a longSide of 480, previews of 160, 1620 and 640 end at 640: 1620 replaces one
            // that is too small, then 640 is the smaller of two that are large enough. While none
            // is large enough, the bigger one wins.
            if (large ? (!bestLarge || sideOf(properties) < sideOf(*best))
                      : (!bestLarge && sideOf(properties) > sideOf(*best))) {
                best = &properties;
            }
        }
        const Exiv2::PreviewImage preview = manager.getPreviewImage(*best);
        if (preview.size() == 0) {
            return std::nullopt;
        }
        // The preview object owns these bytes, so they are copied into the result before it goes
        // out of scope.
        const auto* bytes = preview.pData();
        return RawPreviewImage{{bytes, bytes + preview.size()}, orientationOf(image->exifData())};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace corvel::RawPreview

#pragma GCC diagnostic pop
