/*
 * Compiles a constant regular expression with ICU and searches UTF-8 text with it. The constructor
 * either leaves a usable pattern or ends the process. Each search makes its own matcher over the
 * shared, unchanging pattern, which is what lets several threads use one object at the same time.
 */
#include "vocabulary/CompiledPattern.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <cstdlib>
#include <string>

#include "platform/SystemLog.h"

namespace corvel {

struct CompiledPattern::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

CompiledPattern::CompiledPattern(std::string_view pattern, bool caseInsensitive, const char* owner)
    : m_compiled(std::make_unique<Compiled>())
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const icu::UnicodeString source
        = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    m_compiled->pattern.reset(
        icu::RegexPattern::compile(source, caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_FAILURE(status) || !m_compiled->pattern) {
        SystemLog::errorLine("vocabulary", std::string(owner) + ": the pattern \"" + std::string(pattern)
                                               + "\" does not compile (" + u_errorName(status) + ")");
        std::abort();
    }
}

// The moves and the destructor are defined here because they need Compiled as a complete type. A
// move leaves its source without a pattern, so the source must not be searched afterwards.
CompiledPattern::CompiledPattern(CompiledPattern&&) noexcept = default;
CompiledPattern& CompiledPattern::operator=(CompiledPattern&&) noexcept = default;
CompiledPattern::~CompiledPattern() = default;

std::optional<CompiledPattern::Match> CompiledPattern::firstMatch(std::string_view text) const
{
    UErrorCode status = U_ZERO_ERROR;
    // Matching over UTF-8 directly keeps match offsets in bytes of the caller's text.
    UText* input = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(status));
    std::optional<Match> result;
    if (U_SUCCESS(status) && matcher) {
        matcher->reset(input);
        // An ICU error during the search gives the same absent result as a text without a match.
        if (matcher->find(status) && U_SUCCESS(status)) {
            result = Match{
                static_cast<std::size_t>(matcher->start64(status)), static_cast<std::size_t>(matcher->end64(status))};
        }
    }
    matcher.reset();
    utext_close(input);
    return result;
}

} // namespace corvel
