#include "platform/SystemLog.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include <syslog.h>

#include <unicode/uchar.h>

namespace corvel::SystemLog {

namespace {

void sendToSystemLog(std::string_view category, std::string_view escapedMessage)
{
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog("Corvel", LOG_PID, LOG_USER); });
    const std::string line = "[" + escaped(category) + "] " + std::string(escapedMessage);
    ::syslog(LOG_NOTICE, "%s", line.c_str());
}

// The character at the start of a text: a well-formed UTF-8 sequence, or else its first byte alone,
// which is no character at all.
struct Scalar {
    std::optional<char32_t> value;
    std::size_t length;
};

// The length of the UTF-8 sequence that a byte begins, the bits of the scalar it carries and the
// smallest scalar of that length (a shorter one would be overlong); a length of 0 for a byte that
// begins none.
struct Lead {
    std::size_t length;
    char32_t bits;
    char32_t smallest;
};

Lead leadOf(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, byte & 0x1FU, 0x80};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        return {3, byte & 0x0FU, 0x800};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        return {4, byte & 0x07U, 0x10000};
    }
    return {0, 0, 0};
}

Scalar firstScalar(std::string_view text)
{
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const Scalar alone{std::nullopt, 1};
    if (byteAt(0) < 0x80) {
        return {byteAt(0), 1};
    }
    const Lead lead = leadOf(byteAt(0));
    if (lead.length == 0 || text.size() < lead.length) {
        return alone;
    }
    char32_t value = lead.bits;
    for (std::size_t index = 1; index < lead.length; ++index) {
        if ((byteAt(index) & 0xC0U) != 0x80U) {
            return alone;
        }
        value = (value << 6U) | (byteAt(index) & 0x3FU);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < lead.smallest || value > 0x10FFFF || surrogate ? alone : Scalar{value, lead.length};
}

// What a terminal or a log viewer may act on instead of showing: the C0 and C1 controls, DEL, and
// the line and paragraph separators, which some viewers break lines at.
bool isControl(char32_t value)
{
    return value < 0x20 || (value >= 0x7F && value <= 0x9F) || value == 0x2028 || value == 0x2029;
}

// What changes how the text around it is shown while showing nothing itself: Unicode's format
// characters (the marks, embeddings, overrides and isolates that set the direction of text, which
// can make a name read backwards; the zero-width spaces, joiners and word joiner, the soft hyphen,
// the byte order mark, the invisible operators and the tag characters, which can hide a character
// inside a name), asked of ICU so that a newer Unicode's are covered too; and the Hangul fillers,
// letters that show as nothing.
bool isInvisibleFormat(char32_t value)
{
    if (u_charType(static_cast<UChar32>(value)) == U_FORMAT_CHAR) {
        return true;
    }
    return value == 0x115F || value == 0x1160 || value == 0x3164 || value == 0xFFA0;
}

bool isEscaped(std::optional<char32_t> value)
{
    return !value || isControl(*value) || isInvisibleFormat(*value);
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
    while (!text.empty()) {
        const Scalar scalar = firstScalar(text);
        const std::string_view bytes = text.substr(0, scalar.length);
        text.remove_prefix(scalar.length);
        if (bytes == "\n") {
            result += "\\n";
        } else if (bytes == "\\") {
            result += "\\\\";
        } else if (isEscaped(scalar.value)) {
            for (const char character : bytes) {
                const auto byte = static_cast<unsigned char>(character);
                result += "\\x";
                result += digits[byte >> 4U];
                result += digits[byte & 0x0FU];
            }
        } else {
            result += bytes;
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
