#include "platform/SystemLog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <syslog.h>

namespace corvel {

void systemLog(std::string_view category, std::string_view line)
{
    static std::once_flag once;
    std::call_once(once, [] { ::openlog("Corvel", LOG_PID, LOG_USER); });
    const std::string text = "[" + std::string(category) + "] " + std::string(line);
    ::syslog(LOG_NOTICE, "%s", text.c_str());
}

void standardErrorLine(std::string_view line)
{
    const std::string text = "Corvel: " + std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace corvel
