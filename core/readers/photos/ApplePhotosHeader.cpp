/*
 * Keeps a photo's header state as text in one attribute and folds camera details from a file
 * header into the stored item. Reading goes from attribute to text to enum, and a photo counts as
 * pending from that result alone. Merging and both markings end in the same setter, so the state
 * is written in one place.
 */
#include "readers/photos/ApplePhotosHeader.h"

#include <array>

#include "readers/CountryLookup.h"

namespace corvel {

CountryFill sharedCountryFill()
{
    return [](MediaItem& item) { CountryLookup::shared().fillCountry(item); };
}

} // namespace corvel

namespace corvel::ApplePhotosHeader {

namespace {

constexpr std::array<State, 4> allStates{State::read, State::notLocal, State::failed, State::library};

// An absent header value leaves the field as it was, so a sparse header cannot erase what is
// stored.
template <typename T> void takeWhenPresent(std::optional<T>& field, const std::optional<T>& header)
{
    if (header) {
        field = header;
    }
}

} // namespace

std::string_view rawValue(State state)
{
    switch (state) {
    case State::read:
        return "read";
    case State::notLocal:
        return "notLocal";
    case State::failed:
        return "failed";
    case State::library:
        return "library";
    }
    return "read";
}

std::optional<State> stateFromRawValue(std::string_view text)
{
    for (State state : allStates) {
        if (rawValue(state) == text) {
            return state;
        }
    }
    return std::nullopt;
}

std::optional<State> state(const MediaItem& item)
{
    const auto found = item.attributes.find(std::string(attributeKey));
    if (found == item.attributes.end() || !found->second.isText()) {
        return std::nullopt;
    }
    return stateFromRawValue(*found->second.asText());
}

bool isPending(const MediaItem& item)
{
    if (item.kind != MediaKind::photo) {
        return false;
    }
    // The coverage counts a missing, unknown or non-text state as pending; the passes must pick
    // up exactly those photos, or the remaining count could never reach zero.
    const std::optional<State> current = state(item);
    return !current || *current == State::notLocal;
}

MediaItem merge(const MediaItem& header, const MediaItem& stored, State state, const CountryFill& fillCountry)
{
    // Starting from the stored item keeps its kind, rating, size and duration, which the header
    // does not replace.
    MediaItem result = stored;
    takeWhenPresent(result.captureDate, header.captureDate);
    // These fields are copied even when the header lacks them, so a lens stored earlier is cleared
    // if the new header names none.
    result.makeRaw = header.makeRaw;
    result.modelRaw = header.modelRaw;
    result.lens = header.lens;
    result.focalLength = header.focalLength;
    result.focalLength35 = header.focalLength35;
    result.aperture = header.aperture;
    result.exposureTime = header.exposureTime;
    result.iso = header.iso;
    result.flashFired = header.flashFired;

    // A stored latitude wins over the header's position, and a header with only one coordinate
    // adds nothing. The country is looked up only for a position taken here, and only when neither
    // its code nor its name is stored.
    const bool positionFromHeader = !stored.latitude && header.latitude && header.longitude;
    if (positionFromHeader) {
        result.latitude = header.latitude;
        result.longitude = header.longitude;
        if (!stored.countryCode && !stored.countryName && fillCountry) {
            fillCountry(result);
        }
    }

    takeWhenPresent(result.orientation, header.orientation);
    takeWhenPresent(result.fileName, header.fileName);
    takeWhenPresent(result.fileFormat, header.fileFormat);
    takeWhenPresent(result.fileSize, header.fileSize);
    for (const auto& [key, value] : header.attributes) {
        result.attributes.insert_or_assign(key, value);
    }
    // The state is set after the attribute loop, so a "photos.header" among the header's
    // attributes cannot override it.
    return setState(std::move(result), rawValue(state));
}

MediaItem setState(MediaItem item, std::string_view state)
{
    item.attributes.insert_or_assign(std::string(attributeKey), AttributeValue::text(std::string(state)));
    return item;
}

MediaItem markNotLocal(MediaItem item)
{
    return setState(std::move(item), rawValue(State::notLocal));
}

MediaItem markFailed(MediaItem item)
{
    return setState(std::move(item), rawValue(State::failed));
}

} // namespace corvel::ApplePhotosHeader
