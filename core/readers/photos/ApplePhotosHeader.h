#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/MediaItem.h"

namespace corvel {

/// Fills an item's country from its position when it has none yet (the readers' country rule).
using CountryFill = std::function<void(MediaItem&)>;

/// The country rule of the shared country lookup.
CountryFill sharedCountryFill();

/// The header state of an Apple Photos photo, kept in its attribute "photos.header", and the one
/// way camera details enter a stored Apple Photos item.
namespace ApplePhotosHeader {

enum class State { read, notLocal, failed, library };

inline constexpr std::string_view attributeKey = "photos.header";

std::string_view rawValue(State state);
/// The state whose stored text is exactly `text`, or absent.
std::optional<State> stateFromRawValue(std::string_view text);

/// The item's state; absent when the attribute is missing, not a text, or an unknown text.
std::optional<State> state(const MediaItem& item);

/// Whether a photo still waits for camera details: it has no known final state ("read", "failed"
/// or "library"). Videos and screenshots never wait.
bool isPending(const MediaItem& item);

/// `stored` with the camera details of `header` merged in and its state set to `state`.
MediaItem merge(const MediaItem& header, const MediaItem& stored, State state, const CountryFill& fillCountry);

/// A copy of `item` whose "photos.header" is the text `state`, nothing else changed.
MediaItem setState(MediaItem item, std::string_view state);
MediaItem markNotLocal(MediaItem item);
MediaItem markFailed(MediaItem item);

} // namespace ApplePhotosHeader

} // namespace corvel
