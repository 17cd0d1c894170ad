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
        EscapeCase{"Ñikon Zürich 東京 😀 Ελλάδα עברית", "Ñikon Zürich 東京 😀 Ελλάδα עברית"},
        EscapeCase{"back\\slash \\n \\x0a", "back\\\\slash \\\\n \\\\x0a"},
        // C1 controls, first and last, the next line and the control sequence introducer; then
        // the no-break space after them, which stays.
        EscapeCase{"\u0080 \u009f \u0085 \u009b[31m \u00a0", "\\xc2\\x80 \\xc2\\x9f \\xc2\\x85 \\xc2\\x9b[31m \u00a0"},
        // Bytes that are no UTF-8: a Latin-1 name from an old card, bytes that show as C1 controls on
        // an 8-bit terminal, an overlong form, a surrogate, a cut-short sequence at the end.
        EscapeCase{"\xe9t\xe9 Ré \xff", "\\xe9t\\xe9 Ré \\xff"},
        EscapeCase{
            "\x9b[31m \x85 \xc0\x9b \xed\xa0\x80 \xe2\x80", "\\x9b[31m \\x85 \\xc0\\x9b \\xed\\xa0\\x80 \\xe2\\x80"},
        EscapeCase{"a\u2028b\u2029c\u2027", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9c\u2027"},
        // Marks that turn the text around or hide inside it: a right-to-left override that would
        // show "gpj.exe" reversed, the isolates and embeddings, the zero-width characters and the
        // byte order mark. The characters on either side of each range stay.
        EscapeCase{"photo\u202egpj.exe", "photo\\xe2\\x80\\xaegpj.exe"},
        EscapeCase{"\u2029\u202a\u202e\u202f \u2065\u2066\u2069 \u061b\u061c\u061d",
            "\\xe2\\x80\\xa9\\xe2\\x80\\xaa\\xe2\\x80\\xae\u202f \u2065\\xe2\\x81\\xa6\\xe2\\x81\\xa9 "
            "\u061b\\xd8\\x9c\u061d"},
        EscapeCase{"\u200a\u200b\u200f\u2010 a\ufeffb\ufeff",
            "\u200a\\xe2\\x80\\x8b\\xe2\\x80\\x8f\u2010 a\\xef\\xbb\\xbfb\\xef\\xbb\\xbf"},
        // Every other format character, as Unicode's categories name them: the word joiner, the
        // soft hyphen and the Mongolian vowel separator; the invisible operators and the deprecated
        // shaping controls; the interlinear annotation marks; the tag characters. Then the Hangul
        // fillers, letters that show as nothing. Their neighbours, a variation selector and
        // unassigned code points among them, stay.
        EscapeCase{"word\u2060joiner soft\u00adhyphen \u180e\u180f",
            "word\\xe2\\x81\\xa0joiner soft\\xc2\\xadhyphen \\xe1\\xa0\\x8e\u180f"},
        EscapeCase{"f\u2061(x) a\u2062b \u2063\u2064\u2065 \u206a\u206f\u2070",
            "f\\xe2\\x81\\xa1(x) a\\xe2\\x81\\xa2b \\xe2\\x81\\xa3\\xe2\\x81\\xa4\u2065 "
            "\\xe2\\x81\\xaa\\xe2\\x81\\xaf\u2070"},
        EscapeCase{
            "\ufff8\ufff9note\ufffa\ufffb\ufffc", "\ufff8\\xef\\xbf\\xb9note\\xef\\xbf\\xba\\xef\\xbf\\xbb\ufffc"},
        EscapeCase{"flag\U000e0001\U000e0067\U000e007f \U000e0080\U000e0100",
            "flag\\xf3\\xa0\\x80\\x81\\xf3\\xa0\\x81\\xa7\\xf3\\xa0\\x81\\xbf \U000e0080\U000e0100"},
        EscapeCase{"\u115f\u1160\u1161 \u3164\u3165 \uffa0\uffa1",
            "\\xe1\\x85\\x9f\\xe1\\x85\\xa0\u1161 \\xe3\\x85\\xa4\u3165 \\xef\\xbe\\xa0\uffa1"},
        EscapeCase{"", ""}));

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
