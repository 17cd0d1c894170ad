#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace corvel {

/// A constant regular expression (ICU syntax), compiled once and matched from any thread.
class CompiledPattern {
public:
    /// The byte range of a match inside the searched UTF-8 text.
    struct Match {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    /// Compiles `pattern`. A constant pattern that does not compile is a programming error: the
    /// process stops with a message naming `owner`, the file that holds the pattern.
    CompiledPattern(std::string_view pattern, bool caseInsensitive, const char* owner);
    CompiledPattern(CompiledPattern&&) noexcept;
    CompiledPattern& operator=(CompiledPattern&&) noexcept;
    ~CompiledPattern();

    /// The leftmost match in `text` (well-formed UTF-8), or absent.
    std::optional<Match> firstMatch(std::string_view text) const;
    bool found(std::string_view text) const { return firstMatch(text).has_value(); }

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace corvel
