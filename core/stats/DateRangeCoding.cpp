/*
 * Converts months and month ranges to text and back. Every failed check on the way in becomes a
 * `DecodingError`, so callers have one exception type to catch, and each end of a range goes
 * through the same month parser as a lone month.
 */
#include "stats/DateRangeCoding.h"

#include <nlohmann/json.hpp>

#include "stats/DecodingError.h"

namespace corvel::DateRangeCoding {

namespace {

std::optional<Month> decodeEnd(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end()) {
        return std::nullopt;
    }
    // A member that is present but null is not a string, so it throws; only a missing member means
    // an open end.
    if (!found->is_string()) {
        throw DecodingError(DecodingError::Cause::wrongShape, std::string(name) + " is not a text");
    }
    return decodeMonth(found->get<std::string>());
}

} // namespace

std::string encode(Month month)
{
    return month.description();
}

Month decodeMonth(std::string_view text)
{
    const auto month = Month::parse(text);
    if (!month) {
        throw DecodingError(DecodingError::Cause::notAMonth, std::string(text));
    }
    return *month;
}

std::string encode(const DateRange& range)
{
    nlohmann::json object = nlohmann::json::object();
    if (range.first) {
        object["first"] = encode(*range.first);
    }
    if (range.last) {
        object["last"] = encode(*range.last);
    }
    return object.dump();
}

DateRange decodeRange(std::string_view json)
{
    // With exceptions turned off, the parser reports bad text as a discarded value, which has to
    // be tested before the object check.
    const nlohmann::json object = nlohmann::json::parse(json, nullptr, false);
    if (object.is_discarded()) {
        // Only the first 64 bytes go into the error, however long the stored text is.
        throw DecodingError(DecodingError::Cause::notJson, std::string(json.substr(0, 64)));
    }
    if (!object.is_object()) {
        throw DecodingError(DecodingError::Cause::wrongShape, "the range is not an object");
    }
    return DateRange{decodeEnd(object, "first"), decodeEnd(object, "last")};
}

} // namespace corvel::DateRangeCoding
