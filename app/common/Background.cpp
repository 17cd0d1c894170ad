/*
 * Turns an exception that escaped background work into one log line, rethrowing it because an
 * `exception_ptr` gives no direct access to its message.
 */
#include "common/Background.h"

#include <string>

#include "platform/SystemLog.h"

namespace corvel::Background {

void logEscapedFailure(const std::exception_ptr& error)
{
    std::string what = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        what = caught.what();
    } catch (...) { }
    SystemLog::errorLine("background", "work ended with an error nobody handled: " + what);
}

} // namespace corvel::Background
