/*
 * Parses SVG path data in one pass from left to right. `run` takes a command letter, or repeats
 * the command in effect, and `runCommand` reads one set of its arguments, appends the segments and
 * moves the current point. The start of the subpath and the last control points are carried from
 * command to command, because closes and the shorthand curves S and T depend on them. Positions
 * count characters, and so do the offsets in the errors thrown.
 */
#include "glyphs/SVGPath.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "glyphs/ArcCurves.h"
#include "glyphs/PathCharacters.h"

namespace corvel::SVGPath {

namespace {

constexpr std::string_view commandLetters = "MmLlHhVvCcSsQqTtAaZz";

GlyphPoint operator+(GlyphPoint a, GlyphPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

GlyphPoint operator-(GlyphPoint a, GlyphPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

GlyphPoint scaled(GlyphPoint p, double factor)
{
    return {p.x * factor, p.y * factor};
}

// Mirrors `control` through `about`: (1, 2) about (3, 3) gives (5, 4).
GlyphPoint reflected(GlyphPoint control, GlyphPoint about)
{
    return scaled(about, 2) - control;
}

// Whether a number that does not fit a double is too large (rather than too small): the decimal
// exponent of its leading digit is above zero.
bool overflows(std::string_view digits, long long exponent)
{
    const std::size_t point = digits.find('.');
    const std::size_t integerDigits = point == std::string_view::npos ? digits.size() : point;
    const std::size_t first = digits.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return false;
    }
    // Places the first digit that is not zero relative to the point: "123" gives 3, "0.001" gives
    // -2. With the exponent added, "1e400" comes to 401 and is too large, while "0.001e-400" comes
    // to -402 and is too small.
    const long long position = first < integerDigits ? static_cast<long long>(integerDigits - first)
                                                     : -static_cast<long long>(first - integerDigits - 1);
    return position + exponent > 0;
}

// The value of a number's text: optional sign, digits with at most one point, optional exponent.
// Numbers beyond a double's range become infinite or zero, as the C conversion makes them.
double toDouble(std::string_view text)
{
    // The sign is handled by hand because `from_chars` refuses a leading "+". The text must not be
    // empty; `number` passes on at least one digit.
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') {
        text.remove_prefix(1);
    }
    double value = 0;
    // When out of range, `from_chars` leaves `value` untouched and does not say in which
    // direction, so the exponent is read again to choose between infinity and zero.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        const std::size_t e = text.find_first_of("eE");
        long long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view digits = text.substr(e + 1);
            const bool negativeExponent = digits.front() == '-';
            digits.remove_prefix(digits.front() == '+' || digits.front() == '-' ? 1 : 0);
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
            if (parsed.ec == std::errc::result_out_of_range) {
                exponent = std::numeric_limits<int>::max();
            }
            exponent = negativeExponent ? -exponent : exponent;
        }
        value = overflows(text.substr(0, e), exponent) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// Good for one run, since `run` moves the segments out.
class Parser {
public:
    explicit Parser(std::string_view text) : m_characters(text) { }

    std::vector<GlyphSegment> run()
    {
        for (;;) {
            skipSeparators();
            if (m_position >= m_characters.size()) {
                return std::move(m_segments);
            }
            if (m_characters.isLetter(m_position)) {
                const char letter = m_characters.ascii(m_position);
                // `ascii` gives NUL for a letter that is not one ASCII byte, such as "é"; the
                // error still carries the full character.
                if (letter == '\0' || commandLetters.find(letter) == std::string_view::npos) {
                    throw SVGPathError::unexpectedCharacter(std::string(m_characters[m_position]), offset());
                }
                m_command = letter;
                ++m_position;
            } else if (m_command == '\0' || m_command == 'Z' || m_command == 'z') {
                // A close reads no arguments, so repeating it for a stray number would append
                // closes forever without advancing.
                throw SVGPathError::noCommand(offset());
            }
            runCommand();
        }
    }

private:
    std::int64_t offset(std::size_t position) const { return static_cast<std::int64_t>(position); }
    std::int64_t offset() const { return offset(m_position); }

    void skipSeparators()
    {
        while (m_position < m_characters.size()
               && (m_characters.is(m_position, ',') || m_characters.isWhitespace(m_position))) {
            ++m_position;
        }
    }

    std::size_t skipDigits(std::size_t position) const
    {
        while (m_characters.isDigit(position)) {
            ++position;
        }
        return position;
    }

    // Takes the longest run that still forms a number, so numbers need no separator where a sign
    // or a second point starts the next: "10-5" is 10 and -5, "1.5.5" is 1.5 and .5.
    double number()
    {
        skipSeparators();
        const std::size_t start = m_position;
        if (m_characters.is(m_position, '+') || m_characters.is(m_position, '-')) {
            ++m_position;
        }
        const std::size_t afterSign = m_position;
        bool digits = false;
        bool point = false;
        for (;; ++m_position) {
            if (m_characters.isDigit(m_position)) {
                digits = true;
            } else if (m_characters.is(m_position, '.') && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (!digits) {
            // Text that ends right after a sign is reported at the sign: "L+" gives offset 1.
            // Otherwise the offset is that of the character found in place of a digit, so "L+x"
            // gives 2.
            const bool endedAfterSign = m_position == afterSign && m_position >= m_characters.size();
            throw SVGPathError::missingNumber(m_command, offset(endedAfterSign ? start : m_position));
        }
        if (m_characters.is(m_position, 'e') || m_characters.is(m_position, 'E')) {
            std::size_t exponent = m_position + 1;
            if (m_characters.is(exponent, '+') || m_characters.is(exponent, '-')) {
                ++exponent;
            }
            // The "e" belongs to the number only if a digit follows, with or without a sign
            // between; otherwise the position stays before it.
            if (m_characters.isDigit(exponent)) {
                m_position = skipDigits(exponent);
            }
        }
        return toDouble(textBetween(start, m_position));
    }

    // Every character of a number is one ASCII byte, so the number is one run of the text's bytes.
    std::string_view textBetween(std::size_t from, std::size_t to) const
    {
        const char* first = m_characters[from].data();
        return std::string_view(first, static_cast<std::size_t>(m_characters[to - 1].data() - first) + 1);
    }

    bool flag()
    {
        skipSeparators();
        // Reads a single character, not a number, because flags may be written without separators:
        // "011.5" is the flags 0 and 1, then 1.5.
        if (m_characters.is(m_position, '0') || m_characters.is(m_position, '1')) {
            return m_characters[m_position++][0] == '1';
        }
        throw SVGPathError::missingNumber(m_command, offset());
    }

    GlyphPoint point(GlyphPoint origin)
    {
        const double x = number();
        const double y = number();
        return GlyphPoint{x, y} + origin;
    }

    void runCommand()
    {
        const bool relative = m_command >= 'a' && m_command <= 'z';
        // Fixed before any argument is read, so every point of a relative command is measured from
        // where the command began: at (10, 10), "c1 1 2 2 3 3" has its controls at (11, 11) and
        // (12, 12) and ends at (13, 13).
        const GlyphPoint origin = relative ? m_current : GlyphPoint{};
        const char upper = relative ? static_cast<char>(m_command - 'a' + 'A') : m_command;
        bool cubic = false;
        bool quadratic = false;
        switch (upper) {
        case 'M':
            m_current = m_subpathStart = point(origin);
            m_segments.push_back(GlyphSegment::move(m_current));
            // Further pairs after a move are lines: "M0 0 10 0" gives a move and a line.
            m_command = relative ? 'l' : 'L';
            break;
        case 'L':
            lineTo(point(origin));
            break;
        case 'H':
            lineTo({number() + origin.x, m_current.y});
            break;
        case 'V':
            lineTo({m_current.x, number() + origin.y});
            break;
        case 'C': {
            // The control points are read into locals first, because C++ does not fix the order in
            // which function arguments are evaluated.
            const GlyphPoint control1 = point(origin);
            const GlyphPoint control2 = point(origin);
            cubicTo(control1, control2, point(origin));
            cubic = true;
            break;
        }
        case 'S': {
            // After a C or S the curve continues smoothly: a last control at (8, 0) and a current
            // point of (10, 0) give (12, 0). After other commands the control falls on the current
            // point.
            const GlyphPoint control1 = m_previousCubic ? reflected(m_cubicControl, m_current) : m_current;
            const GlyphPoint control2 = point(origin);
            cubicTo(control1, control2, point(origin));
            cubic = true;
            break;
        }
        case 'Q': {
            const GlyphPoint control = point(origin);
            quadraticTo(control, point(origin));
            quadratic = true;
            break;
        }
        case 'T': {
            const GlyphPoint control = m_previousQuadratic ? reflected(m_quadraticControl, m_current) : m_current;
            quadraticTo(control, point(origin));
            quadratic = true;
            break;
        }
        case 'A':
            arc(origin);
            break;
        default:
            // Only Z and z arrive here, as `run` lets no other letters through. The current point
            // returns to the subpath's start, from which a following relative command is measured.
            m_segments.push_back(GlyphSegment::close());
            m_current = m_subpathStart;
            break;
        }
        // Set after the switch, so that S and T still see the command before them; a command of
        // another kind clears both.
        m_previousCubic = cubic;
        m_previousQuadratic = quadratic;
    }

    void lineTo(GlyphPoint to)
    {
        m_segments.push_back(GlyphSegment::line(to));
        m_current = to;
    }

    void cubicTo(GlyphPoint control1, GlyphPoint control2, GlyphPoint end)
    {
        m_segments.push_back(GlyphSegment::cubic(control1, control2, end));
        m_cubicControl = control2;
        m_current = end;
    }

    void quadraticTo(GlyphPoint control, GlyphPoint end)
    {
        // Raises the quadratic curve to the same curve as a cubic, each control two thirds of the
        // way from an end to the quadratic control. From (0, 0) by (3, 6) to (6, 0) they are (2,
        // 4) and (4, 4). `m_current` must still be the start here.
        const GlyphPoint control1 = m_current + scaled(control - m_current, 2.0 / 3.0);
        const GlyphPoint control2 = end + scaled(control - end, 2.0 / 3.0);
        m_segments.push_back(GlyphSegment::cubic(control1, control2, end));
        // Keeps the quadratic control, not the derived cubic ones, since T reflects this point.
        m_quadraticControl = control;
        m_current = end;
    }

    void arc(GlyphPoint origin)
    {
        ArcCurves::Arc arc;
        arc.rx = number();
        arc.ry = number();
        arc.rotation = number();
        arc.largeArc = flag();
        arc.sweep = flag();
        const GlyphPoint end = point(origin);
        ArcCurves::append(m_segments, m_current, arc, end);
        // Set from the data rather than from the last segment, as an arc between equal points
        // appends none.
        m_current = end;
    }

    PathCharacters m_characters;
    std::size_t m_position = 0;
    std::vector<GlyphSegment> m_segments;
    GlyphPoint m_current;
    GlyphPoint m_subpathStart;
    // The command in effect, NUL until the first letter; after a move it holds the line command
    // instead.
    char m_command = '\0';
    // Meaningful only while `m_previousCubic` is set; the quadratic pair below works the same way.
    GlyphPoint m_cubicControl;
    bool m_previousCubic = false;
    GlyphPoint m_quadraticControl;
    bool m_previousQuadratic = false;
};

} // namespace

std::vector<GlyphSegment> parse(std::string_view pathData)
{
    return Parser(pathData).run();
}

} // namespace corvel::SVGPath
