#include "platform/SystemLog.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <string>

#include <syslog.h>

namespace corvel::SystemLog {

void write(std::string_view category, std::string_view message)
{
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog("Corvel", LOG_PID, LOG_USER); });
    const std::string line = "[" + std::string(category) + "] " + std::string(message);
    ::syslog(LOG_NOTICE, "%s", line.c_str());
}

void errorLine(std::string_view category, std::string_view line)
{
    const std::string text = "Corvel: " + std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    write(category, line);
}

std::string secondsText(std::chrono::nanoseconds elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
    return std::string(buffer, end) + " seconds";
}

} // namespace corvel::SystemLog
