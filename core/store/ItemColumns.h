#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvel::ItemColumns {

/// The 29 item columns of `media_item`, in table order, from `source_item_id` to `is_edited`.
inline constexpr std::array<std::string_view, 29> names{"source_item_id", "media_kind", "capture_date", "make_raw",
    "model_raw", "lens", "focal_length", "focal_length_35", "aperture", "exposure_time", "iso", "flash_fired",
    "latitude", "longitude", "country_code", "country_name", "state", "city", "width", "height", "orientation",
    "file_name", "file_format", "file_size", "duration", "frame_rate", "rating", "pick_flag", "is_edited"};

/// The names joined with ", ".
inline std::string joined()
{
    std::string text;
    for (std::string_view name : names) {
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
    }
    return text;
}

} // namespace corvel::ItemColumns
