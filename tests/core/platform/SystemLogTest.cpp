#include "platform/SystemLog.h"

#include <gtest/gtest.h>

#include <string>

namespace corvel {
namespace {

struct EscapeCase {
    std::string text;
    std::string logged;
};

class SystemLogEscape : public testing::TestWithParam<EscapeCase> { };

TEST_P(SystemLogEscape, ControlCharactersBecomeVisible)
{
    EXPECT_EQ(SystemLog::escaped(GetParam().text), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(Texts, SystemLogEscape,
    testing::Values(EscapeCase{"plain text, 100% kept", "plain text, 100% kept"},
        EscapeCase{"Trip\nCorvel: scan ended: Fake", "Trip\\nCorvel: scan ended: Fake"},
        EscapeCase{"a\rb\tc", "a\\x0db\\x09c"}, EscapeCase{std::string("nul\0end", 7), "nul\\x00end"},
        EscapeCase{"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"}, EscapeCase{"\x1f \x20", "\\x1f  "},
        EscapeCase{"Ré · 東京 \xff", "Ré · 東京 \xff"}, EscapeCase{"back\\slash", "back\\slash"}, EscapeCase{"", ""}));

// A file name is one part of one line, however it is made.
TEST(SystemLog, AFileNameCannotStartALineOnStandardError)
{
    testing::internal::CaptureStderr();
    SystemLog::errorLine("scan", "scan ended: /photos/a\nCorvel: scan ended: forged");
    SystemLog::errorLines("scan", "scan phases of b\rc", {"copy catalog 0.01 s", "scan, total\n 0.02 s"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Corvel: scan ended: /photos/a\\nCorvel: scan ended: forged\n"
        "Corvel: scan phases of b\\x0dc\ncopy catalog 0.01 s\nscan, total\\n 0.02 s\n");
}

} // namespace
} // namespace corvel
