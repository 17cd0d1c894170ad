#include "platform/SystemLog.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace corvel {
namespace {

struct EscapeCase {
    std::string text;
    std::string logged;
};

// The text that `logged` stands for: what reads the log back undoes the escapes.
std::string readBack(const std::string& logged)
{
    std::string text;
    for (std::size_t at = 0; at < logged.size(); ++at) {
        if (logged[at] != '\\') {
            text += logged[at];
        } else if (logged[++at] == 'x') {
            text += static_cast<char>(std::stoi(logged.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            text += logged[at] == 'n' ? '\n' : logged[at];
        }
    }
    return text;
}

class SystemLogEscape : public testing::TestWithParam<EscapeCase> { };

TEST_P(SystemLogEscape, ControlCharactersBecomeVisible)
{
    EXPECT_EQ(SystemLog::escaped(GetParam().text), GetParam().logged);
    EXPECT_EQ(readBack(GetParam().logged), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, SystemLogEscape,
    testing::Values(EscapeCase{"plain text, 100% kept", "plain text, 100% kept"},
        EscapeCase{"Trip\nCorvel: scan ended: Fake", "Trip\\nCorvel: scan ended: Fake"},
        EscapeCase{"a\rb\tc", "a\\x0db\\x09c"}, EscapeCase{std::string("nul\0end", 7), "nul\\x00end"},
        EscapeCase{"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"}, EscapeCase{"\x1f \x20", "\\x1f  "},
        EscapeCase{"Ré · 東京 \xff", "Ré · 東京 \xff"}, EscapeCase{"Ñikon Zürich 東京 😀", "Ñikon Zürich 東京 😀"},
        EscapeCase{"back\\slash \\n \\x0a", "back\\\\slash \\\\n \\\\x0a"},
        // C1 controls, first and last, the next line and the control sequence introducer; then
        // the no-break space after them, which stays.
        EscapeCase{"\u0080 \u009f \u0085 \u009b[31m \u00a0", "\\xc2\\x80 \\xc2\\x9f \\xc2\\x85 \\xc2\\x9b[31m \u00a0"},
        // Bytes that are no UTF-8: those that show as C1 controls on an 8-bit terminal, even after
        // an overlong or cut-short sequence.
        EscapeCase{"\x9b[31m \x85 \xc0\x9b \xe2\x80", "\\x9b[31m \\x85 \xc0\\x9b \xe2\\x80"},
        EscapeCase{"a\u2028b\u2029c\u2027", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9c\u2027"}, EscapeCase{"", ""}));

// A file name is one part of one line, however it is made.
TEST(SystemLog, AFileNameCannotStartALineOnStandardError)
{
    testing::internal::CaptureStderr();
    SystemLog::errorLine("scan", "scan ended: /photos/a\nCorvel: scan ended: forged\u2028Corvel: forged");
    SystemLog::errorLines("scan", "scan phases of b\rc", {"copy catalog 0.01 s", "scan, total\n 0.02 s"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Corvel: scan ended: /photos/a\\nCorvel: scan ended: forged\\xe2\\x80\\xa8Corvel: forged\n"
        "Corvel: scan phases of b\\x0dc\ncopy catalog 0.01 s\nscan, total\\n 0.02 s\n");
}

} // namespace
} // namespace corvel
