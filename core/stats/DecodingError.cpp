/*
 * Builds the exception's message from its cause and payload, while keeping both for callers that
 * need them separately.
 */
#include "stats/DecodingError.h"

namespace corvel {

namespace {

std::string describe(DecodingError::Cause cause, const std::string& payload)
{
    switch (cause) {
    case DecodingError::Cause::notJson:
        return "not JSON: " + payload;
    case DecodingError::Cause::wrongShape:
        return "unexpected data: " + payload;
    case DecodingError::Cause::notAMonth:
        return "not a month: " + payload;
    }
    return payload;
}

} // namespace

DecodingError::DecodingError(Cause cause, std::string payload)
    : std::runtime_error(describe(cause, payload))
    , m_cause(cause)
    , m_payload(std::move(payload))
{ }

} // namespace corvel
