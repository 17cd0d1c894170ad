/*
 * Builds the message of a store failure from the cause's words, the path and the detail, and keeps
 * the three parts apart for callers that need one alone.
 */
#include "store/StoreError.h"

namespace corvel {

const char* StoreError::describe(Cause cause) noexcept
{
    switch (cause) {
    case StoreError::Cause::cannotOpen:
        return "cannot open the store";
    case StoreError::Cause::notADatabase:
        return "the store is not a database";
    case StoreError::Cause::corrupt:
        return "the store is damaged";
    case StoreError::Cause::newerSchema:
        return "the store was written by a newer version";
    case StoreError::Cause::migrationFailed:
        return "the store could not be upgraded";
    case StoreError::Cause::busy:
        return "another copy of Corvel is writing the store";
    case StoreError::Cause::diskFull:
        return "the disk is full";
    }
    // Reached for a value outside the enumerators. With no default label above, a compiler can
    // warn when a new cause has no text.
    return "store error";
}

// The base class is initialised before the members, so the message copies path and detail before
// they are moved from.
StoreError::StoreError(Cause cause, std::string path, std::string detail)
    : std::runtime_error(std::string(describe(cause)) + ": " + path + ": " + detail)
    , m_cause(cause)
    , m_path(std::move(path))
    , m_detail(std::move(detail))
{ }

} // namespace corvel
