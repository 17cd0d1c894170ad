#pragma once

#include <optional>
#include <vector>

#include "platform/Defaults.h"
#include "views/SavedView.h"

namespace corvel::SavedViewCoding {

/// The stored form of a list: UTF-8 JSON, an array of one flat object of texts per view, keys
/// sorted, no white space. Absent values leave their key out; range ends are "YYYY-MM".
Defaults::Data encode(const std::vector<SavedView>& views);

/// The views of a stored value, in order, not yet normalised. An element that is not an object, or
/// lacks a name or a known statistic, is skipped; a chart kind, split or range that does not read is
/// dropped and the view kept; a lens is kept for focal lengths only. None when the value as a whole
/// cannot be read: not data, not JSON, or not an array.
std::optional<std::vector<SavedView>> decode(const Defaults::Value& value);

} // namespace corvel::SavedViewCoding
