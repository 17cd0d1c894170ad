/*
 * Turns a list of saved views into JSON bytes and back. Encoding writes one flat object per view
 * and leaves out what is not set. Decoding works at three levels: a value that is no JSON array
 * gives none, an element without its essentials is skipped, and an optional part that does not
 * read is dropped from its view. Views are rebuilt through `SavedView::make`, so its lens rule
 * holds for stored data too.
 */
#include "views/SavedViewCoding.h"

#include <nlohmann/json.hpp>

#include <string>

#include "stats/Split.h"
#include "stats/Statistic.h"

namespace corvel::SavedViewCoding {
namespace {

using Json = nlohmann::json;

// A value of the wrong type counts as missing, so a number under "name" makes the view unreadable,
// while one under "lens" only loses the lens.
std::optional<std::string> text(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// One end of the range: absent when the key is; a value that does not read spoils the whole range.
struct End {
    std::optional<Month> month;
    bool readable = true;
};

End rangeEnd(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end()) {
        return {};
    }
    // A key that is there but holds null or a number is unreadable, not absent.
    const std::optional<Month> month = found->is_string() ? Month::parse(found->get<std::string>()) : std::nullopt;
    return month ? End{month, true} : End{std::nullopt, false};
}

std::optional<DateRange> range(const Json& object)
{
    const End first = rangeEnd(object, "first");
    const End last = rangeEnd(object, "last");
    // One bad end drops both. With "first" at "2021-03" and a "last" that does not parse, keeping
    // the good end would turn a closed range into an open one.
    if (!first.readable || !last.readable || (!first.month && !last.month)) {
        return std::nullopt;
    }
    return DateRange{first.month, last.month};
}

std::optional<SavedView> decodeView(const Json& object)
{
    const std::optional<std::string> name = text(object, "name");
    const std::optional<std::string> statistic = text(object, "statistic");
    // Without a known statistic there is nothing to show, so the whole view is given up; an
    // unknown split below costs only the split.
    if (!name || !statistic || Statistic::byId(*statistic) == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> chart = text(object, "chartKind");
    std::optional<std::string> split = text(object, "split");
    if (split && !Split::byId(*split)) {
        split.reset();
    }
    return SavedView::make(*name, *statistic, chart ? chartStyleFromRawValue(*chart) : std::nullopt, std::move(split),
        range(object), text(object, "lens"));
}

Json encodeView(const SavedView& view)
{
    Json object = Json::object();
    object["name"] = view.name;
    object["statistic"] = view.statistic;
    if (view.chartKind) {
        object["chartKind"] = std::string(rawValue(*view.chartKind));
    }
    if (view.split) {
        object["split"] = *view.split;
    }
    // Each end is written on its own, so a range with one open end has one key. A range open at
    // both ends writes neither and reads back as no range.
    if (view.range && view.range->first) {
        object["first"] = view.range->first->description();
    }
    if (view.range && view.range->last) {
        object["last"] = view.range->last->description();
    }
    if (view.lens) {
        object["lens"] = *view.lens;
    }
    return object;
}

} // namespace

Defaults::Data encode(const std::vector<SavedView>& views)
{
    Json array = Json::array();
    for (const SavedView& view : views) {
        array.push_back(encodeView(view));
    }
    // Names pass through the text rules and are valid UTF-8; a lens from a file might not be, and is
    // then written with U+FFFD rather than failing the save.
    const std::string json = array.dump(-1, ' ', false, Json::error_handler_t::replace);
    return Defaults::Data(json.begin(), json.end());
}

std::optional<std::vector<SavedView>> decode(const Defaults::Value& value)
{
    const auto* data = std::get_if<Defaults::Data>(&value);
    if (data == nullptr) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed or empty input comes back as a discarded value instead
    // of throwing.
    const Json array = Json::parse(data->begin(), data->end(), nullptr, false);
    if (array.is_discarded() || !array.is_array()) {
        return std::nullopt;
    }
    std::vector<SavedView> views;
    for (const Json& element : array) {
        if (!element.is_object()) {
            continue;
        }
        if (std::optional<SavedView> view = decodeView(element)) {
            views.push_back(std::move(*view));
        }
    }
    // An array with no usable element gives an empty list, not none; `SavedViewMemory` sets a
    // value aside only on none.
    return views;
}

} // namespace corvel::SavedViewCoding
