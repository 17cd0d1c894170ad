/*
 * Converts between source kinds and their stored text. The reverse lookup tries each listed kind
 * against the forward mapping, so the spellings stand in one place; a kind missing from the array
 * would have a text but could not be read back.
 */
#include "store/SourceKind.h"

#include <array>

namespace corvel {

namespace {

constexpr std::array kinds{SourceKind::lightroom, SourceKind::folder, SourceKind::applePhotos, SourceKind::sample};

} // namespace

std::string_view kindText(SourceKind kind)
{
    switch (kind) {
    case SourceKind::lightroom:
        return "lightroom";
    case SourceKind::folder:
        return "folder";
    case SourceKind::applePhotos:
        return "applePhotos";
    case SourceKind::sample:
        return "sample";
    }
    return {};
}

std::optional<SourceKind> sourceKind(std::string_view text)
{
    for (const SourceKind kind : kinds) {
        if (kindText(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace corvel
