#include "platform/SystemLog.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <string>

#include <syslog.h>

namespace corvel::SystemLog {

namespace {

void sendToSystemLog(std::string_view category, std::string_view escapedMessage)
{
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog("Corvel", LOG_PID, LOG_USER); });
    const std::string line = "[" + escaped(category) + "] " + std::string(escapedMessage);
    ::syslog(LOG_NOTICE, "%s", line.c_str());
}

void writeToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

void write(std::string_view category, std::string_view message)
{
    sendToSystemLog(category, escaped(message));
}

void errorLine(std::string_view category, std::string_view line)
{
    errorLines(category, line, {});
}

void errorLines(std::string_view category, std::string_view line, const std::vector<std::string>& more)
{
    std::vector<std::string> lines{escaped(line)};
    for (const std::string& next : more) {
        lines.push_back(escaped(next));
    }
    std::string text = "Corvel: ";
    for (const std::string& each : lines) {
        text += each;
        text += '\n';
    }
    writeToStandardError(text);
    for (const std::string& each : lines) {
        sendToSystemLog(category, each);
    }
}

std::string escaped(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string result;
    result.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '\n') {
            result += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            result += "\\x";
            result += digits[byte >> 4U];
            result += digits[byte & 0x0FU];
        } else {
            result += character;
        }
    }
    return result;
}

std::string secondsText(std::chrono::nanoseconds elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
    return std::string(buffer, end) + " seconds";
}

} // namespace corvel::SystemLog
