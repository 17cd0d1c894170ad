/*
 * Carries the stage and cause of a failed reset, with the detail as the exception's message.
 */
#include "store/AppResetError.h"

#include <sqlite3.h>

namespace corvel {

AppResetError::AppResetError(Stage stage, Cause cause, const std::string& detail)
    : std::runtime_error(detail)
    , m_stage(stage)
    , m_cause(cause)
{ }

AppResetError::Cause AppResetError::causeOf(int sqliteResult) noexcept
{
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    switch (sqliteResult & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::storeInUse;
    case SQLITE_FULL:
        return Cause::diskFull;
    default:
        return Cause::other;
    }
}

} // namespace corvel
