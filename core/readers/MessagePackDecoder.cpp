/*
 * Decodes MessagePack bytes into a tree of values by recursive descent. Each decode call builds a
 * Reader, whose readValue branches on the format byte and is called again for the members of
 * arrays and maps, with one cursor and one memory allowance shared by the whole recursion.
 * Declared lengths of texts, arrays and maps are checked against the bytes left and then charged
 * to the allowance before storage is reserved, so a count alone cannot force a huge allocation.
 * Text is copied as it is when well formed and rebuilt otherwise, and map keys of other types are
 * rendered as text. Failures leave as exceptions that carry an offset.
 */
#include "readers/MessagePackDecoder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace corvel::MessagePackDecoder {

namespace {

using Cause = MessagePackError::Cause;

// What the library keeps inline in a text before it allocates.
constexpr std::size_t inlineTextCapacity = std::string().capacity();

// U+FFFD in UTF-8. It takes three bytes, so repairing a text of single bad bytes can make it three
// times as long.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at `at`, or of its maximal ill-formed prefix
// negated (at least 1), after the Unicode table of well-formed byte sequences.
int sequenceLength(const std::uint8_t* at, std::size_t available)
{
    // Reads the first byte unasked, so at least one byte must be available; both callers loop only
    // while bytes are left.
    const std::uint8_t lead = at[0];
    if (lead < 0x80) {
        return 1;
    }
    int needed = 0;
    // These limits hold for the second byte alone; later bytes may span the full range from 0x80
    // to 0xBF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above
        // 0x9F would encode a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        // After 0xF0 the raised minimum excludes overlong forms, and after 0xF4 the lowered
        // maximum stops at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A continuation byte with no lead before it, or one of 0xC0, 0xC1 and 0xF5 upwards, which
        // never occur in well-formed UTF-8.
        return -1;
    }
    for (int i = 1; i <= needed; ++i) {
        if (static_cast<std::size_t>(i) >= available) {
            return -i;
        }
        const std::uint8_t byte = at[i];
        const std::uint8_t min = i == 1 ? low : 0x80;
        const std::uint8_t max = i == 1 ? high : 0xBF;
        if (byte < min || byte > max) {
            // The offending byte is not part of the prefix, so it is examined again as a possible
            // lead. For E2 82 41 the loop stops at i = 2 and returns -2: the first two bytes
            // become one replacement character and 41 is kept as "A".
            return -i;
        }
    }
    return needed + 1;
}

// Each maximal ill-formed subpart becomes one U+FFFD, as the Unicode standard recommends.
std::string repairedUtf8(const std::uint8_t* data, std::size_t count)
{
    std::string text;
    text.reserve(count);
    std::size_t at = 0;
    while (at < count) {
        const int length = sequenceLength(data + at, count - at);
        if (length > 0) {
            text.append(reinterpret_cast<const char*>(data + at), static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
        } else {
            text.append(replacementCharacter);
            at += static_cast<std::size_t>(-length);
        }
    }
    return text;
}

bool isWellFormedUtf8(const std::uint8_t* data, std::size_t count)
{
    std::size_t at = 0;
    while (at < count) {
        // ASCII takes this short way, which spares the call for the commonest bytes.
        if (data[at] < 0x80) {
            ++at;
            continue;
        }
        const int length = sequenceLength(data + at, count - at);
        if (length < 0) {
            return false;
        }
        at += static_cast<std::size_t>(length);
    }
    return true;
}

// Declared early because keyText and debugText call each other when a key is itself an array or a
// map.
std::string debugText(const MessagePackValue& value);

// The shortest form that reads back as the same double. A real key 1.0 therefore becomes "1", the
// same text as the integer key 1.
std::string numberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename Integer> std::string numberText(Integer value)
{
    // The longest 64-bit integers take 20 characters, sign included, so the buffer always
    // suffices.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The text a key of any type stands for; arrays and maps get a readable rendering of their own.
std::string keyText(const MessagePackValue& key)
{
    switch (key.kind()) {
    case MessagePackValue::Kind::string:
        return std::string(*key.stringValue());
    case MessagePackValue::Kind::boolean:
        return *key.boolValue() ? "true" : "false";
    case MessagePackValue::Kind::integer:
        return numberText(*key.intValue());
    case MessagePackValue::Kind::unsignedInteger:
        return numberText(*key.uintValue());
    case MessagePackValue::Kind::real:
        return numberText(*key.doubleValue());
    case MessagePackValue::Kind::nil:
        return "nil";
    case MessagePackValue::Kind::skipped:
        // All binary and extension keys end up with this one text, as their payloads are not kept.
        return "skipped";
    case MessagePackValue::Kind::array:
    case MessagePackValue::Kind::map:
        return debugText(key);
    }
    return {};
}

// Reads one document and then is spent: the position only moves forward and the allowance only
// shrinks, even when temporary values are freed. It borrows the bytes, which must stay alive while
// it reads.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : m_data(bytes.data())
        , m_size(bytes.size())
        , m_memoryLeft(memoryLimit(bytes.size()))
    { }

    MessagePackValue document()
    {
        try {
            return wholeValue();
        } catch (const std::bad_alloc&) {
            // An allocation that really fails is reported with the same cause as a used-up
            // allowance, at the place the reader had reached.
            fail(Cause::outOfMemory, m_position);
        }
    }

private:
    MessagePackValue wholeValue()
    {
        // Empty input fails inside this call as truncated at offset 0, so the check below concerns
        // bytes left over after a complete value.
        MessagePackValue value = readValue(0);
        if (m_position != m_size) {
            fail(Cause::trailingBytes, m_position);
        }
        return value;
    }

    [[noreturn]] static void fail(Cause cause, std::size_t offset)
    {
        throw MessagePackError(cause, static_cast<std::int64_t>(offset));
    }

    // Cannot wrap around, because every step forward is preceded by a check that the bytes are
    // there.
    std::size_t remaining() const { return m_size - m_position; }

    // Every element takes far more memory than the one byte it may be encoded in: the storage of
    // the decoded tree is counted against the document's allowance before it is taken.
    void charge(std::size_t count, std::size_t bytesEach, std::size_t offset)
    {
        // Divides instead of multiplying, so a huge count cannot overflow the test. With 100 bytes
        // left and 16 each, 100 / 16 is 6: a count of 7 fails, and 6 leaves 4 bytes.
        if (bytesEach != 0 && count > m_memoryLeft / bytesEach) {
            fail(Cause::outOfMemory, offset);
        }
        m_memoryLeft -= count * bytesEach;
    }

    // A text short enough to sit inside the string object has no storage of its own to count; a
    // longer one costs its capacity and the terminating null.
    void chargeText(const std::string& text, std::size_t offset)
    {
        if (text.capacity() > inlineTextCapacity) {
            charge(text.capacity() + 1, 1, offset);
        }
    }

    void require(std::size_t count) const
    {
        if (remaining() < count) {
            fail(Cause::truncated, m_position);
        }
    }

    template <typename Unsigned> Unsigned readBigEndian()
    {
        require(sizeof(Unsigned));
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            // The most significant byte comes first: 01 02 gives 1 * 256 + 2 = 258.
            value = static_cast<Unsigned>((value << 8) | m_data[m_position + i]);
        }
        m_position += sizeof(Unsigned);
        return value;
    }

    std::size_t readLength(int width)
    {
        switch (width) {
        case 1:
            return readBigEndian<std::uint8_t>();
        case 2:
            return readBigEndian<std::uint16_t>();
        default:
            return readBigEndian<std::uint32_t>();
        }
    }

    // Nothing is charged, since the payload is passed over and not copied.
    MessagePackValue skip(std::size_t count)
    {
        require(count);
        m_position += count;
        return MessagePackValue::skipped();
    }

    MessagePackValue readString(std::size_t count)
    {
        require(count);
        const std::size_t offset = m_position;
        const std::uint8_t* start = m_data + m_position;
        m_position += count;
        // Charged before the string is built, so a text beyond the allowance is never copied.
        if (count > inlineTextCapacity) {
            charge(count + 1, 1, offset);
        }
        if (isWellFormedUtf8(start, count)) {
            return MessagePackValue(std::string(reinterpret_cast<const char*>(start), count));
        }
        std::string repaired = repairedUtf8(start, count);
        // Replacement characters may have made the text longer than its source; just the capacity
        // beyond the source length is added to the charge.
        if (repaired.capacity() > count) {
            charge(repaired.capacity() - count, 1, offset);
        }
        return MessagePackValue(std::move(repaired));
    }

    MessagePackValue readArray(std::size_t count, std::size_t formatAt, int depth)
    {
        // The outermost value has depth 0, so 64 nested containers pass and the next one fails,
        // even if it is empty. This also bounds how deep the recursion can use the stack.
        if (depth >= maxDepth) {
            fail(Cause::tooDeep, formatAt);
        }
        // Each element takes at least one byte, so a count above the bytes left cannot be met. A
        // short document that declares four billion elements fails here, before anything is
        // reserved.
        require(count);
        charge(count, sizeof(MessagePackValue), formatAt);
        MessagePackValue::Array elements;
        elements.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            elements.push_back(readValue(depth + 1));
        }
        return MessagePackValue(std::move(elements));
    }

    MessagePackValue readMap(std::size_t count, std::size_t formatAt, int depth)
    {
        if (depth >= maxDepth) {
            fail(Cause::tooDeep, formatAt);
        }
        // An entry needs at least one byte for its key and one for its value. Halving the
        // remainder avoids doubling the count, which could overflow where std::size_t has 32 bits.
        if (remaining() / 2 < count) {
            fail(Cause::truncated, m_position);
        }
        // A large map is sorted through a buffer as large again.
        charge(count, sizeof(MessagePackMap::Entry) * (count > MessagePackMap::smallMapSize ? 2 : 1), formatAt);
        std::vector<MessagePackMap::Entry> entries;
        entries.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t keyAt = m_position;
            const MessagePackValue keyValue = readValue(depth + 1);
            std::string key = keyText(keyValue);
            // String keys were already charged by readString; the rendering of any other key is
            // new storage.
            if (keyValue.kind() != MessagePackValue::Kind::string) {
                chargeText(key, keyAt);
            }
            entries.emplace_back(std::move(key), readValue(depth + 1));
        }
        return MessagePackValue(MessagePackMap(std::move(entries)));
    }

    MessagePackValue readValue(int depth)
    {
        require(1);
        const std::size_t formatAt = m_position;
        const std::uint8_t format = m_data[m_position++];
        // The order of these tests carries meaning: once both ends of the byte range are dealt
        // with, each upper bound relies on the tests before it. The low bits then hold the count,
        // so 0x83 is a map of three entries and 0xa5 a text of five bytes.
        if (format <= 0x7f) {
            return MessagePackValue(static_cast<std::int64_t>(format));
        }
        if (format >= 0xe0) {
            // The signed cast gives the small negative numbers: 0xff is -1 and 0xe0 is -32.
            return MessagePackValue(static_cast<std::int64_t>(static_cast<std::int8_t>(format)));
        }
        if (format <= 0x8f) {
            return readMap(format & 0x0f, formatAt, depth);
        }
        if (format <= 0x9f) {
            return readArray(format & 0x0f, formatAt, depth);
        }
        if (format <= 0xbf) {
            return readString(format & 0x1f);
        }
        return readFormatted(format, formatAt, depth);
    }

    MessagePackValue readFormatted(std::uint8_t format, std::size_t formatAt, int depth)
    {
        switch (format) {
        case 0xc0:
            return MessagePackValue();
        case 0xc1:
            fail(Cause::reservedByte, formatAt);
        case 0xc2:
            return MessagePackValue(false);
        case 0xc3:
            return MessagePackValue(true);
        case 0xc4:
        case 0xc5:
        case 0xc6:
            // The shift turns three neighbouring formats into length widths of 1, 2 and 4 bytes;
            // the extension and text formats below do the same.
            return skip(readLength(1 << (format - 0xc4)));
        case 0xc7:
        case 0xc8:
        case 0xc9: {
            const std::size_t length = readLength(1 << (format - 0xc7));
            // One type byte stands between the length and the payload. Comparing before adding it
            // keeps length + 1 from wrapping to zero on a 32-bit size.
            if (remaining() == 0 || remaining() - 1 < length) {
                fail(Cause::truncated, m_position);
            }
            return skip(length + 1);
        }
        case 0xca:
            return MessagePackValue(static_cast<double>(std::bit_cast<float>(readBigEndian<std::uint32_t>())));
        case 0xcb:
            return MessagePackValue(std::bit_cast<double>(readBigEndian<std::uint64_t>()));
        case 0xcc:
            return MessagePackValue(static_cast<std::int64_t>(readBigEndian<std::uint8_t>()));
        case 0xcd:
            return MessagePackValue(static_cast<std::int64_t>(readBigEndian<std::uint16_t>()));
        case 0xce:
            return MessagePackValue(static_cast<std::int64_t>(readBigEndian<std::uint32_t>()));
        case 0xcf: {
            const std::uint64_t value = readBigEndian<std::uint64_t>();
            // Values that fit are stored as signed, so a 5 has the same kind however wide its
            // encoding; the unsigned kind is left for numbers above INT64_MAX.
            if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
                return MessagePackValue(static_cast<std::int64_t>(value));
            }
            return MessagePackValue(value);
        }
        case 0xd0:
            // Going through the signed type of the same width extends the sign: the byte 0xff
            // becomes -1 and not 255.
            return MessagePackValue(static_cast<std::int64_t>(static_cast<std::int8_t>(readBigEndian<std::uint8_t>())));
        case 0xd1:
            return MessagePackValue(
                static_cast<std::int64_t>(static_cast<std::int16_t>(readBigEndian<std::uint16_t>())));
        case 0xd2:
            return MessagePackValue(
                static_cast<std::int64_t>(static_cast<std::int32_t>(readBigEndian<std::uint32_t>())));
        case 0xd3:
            return MessagePackValue(static_cast<std::int64_t>(readBigEndian<std::uint64_t>()));
        case 0xd4:
        case 0xd5:
        case 0xd6:
        case 0xd7:
        case 0xd8:
            // Fixed payloads of 1, 2, 4, 8 or 16 bytes, plus the type byte: 0xd6 skips 4 + 1 = 5.
            return skip((std::size_t{1} << (format - 0xd4)) + 1);
        case 0xd9:
        case 0xda:
        case 0xdb:
            return readString(readLength(1 << (format - 0xd9)));
        case 0xdc:
        case 0xdd:
            return readArray(readLength(format == 0xdc ? 2 : 4), formatAt, depth);
        // Just 0xde and 0xdf arrive here, because readValue has already taken the bytes below 0xc0
        // and from 0xe0.
        default:
            return readMap(readLength(format == 0xde ? 2 : 4), formatAt, depth);
        }
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    std::size_t m_memoryLeft;
};

// Arrays and maps both use square brackets, as in [1, "a"] and ["k": 1], and an empty map is [:]
// to tell it from an empty array. Quotes inside texts are not escaped, so this is for reading and
// not for parsing back.
std::string debugText(const MessagePackValue& value)
{
    if (const auto* array = value.arrayValue()) {
        std::string text = "[";
        for (std::size_t i = 0; i < array->size(); ++i) {
            text += (i ? ", " : "") + debugText((*array)[i]);
        }
        return text + "]";
    }
    if (const auto* map = value.mapValue()) {
        std::string text = "[";
        bool first = true;
        for (const auto& [key, member] : *map) {
            text += (first ? "\"" : ", \"") + key + "\": " + debugText(member);
            first = false;
        }
        return text + (map->empty() ? ":]" : "]");
    }
    if (value.kind() == MessagePackValue::Kind::string) {
        return "\"" + keyText(value) + "\"";
    }
    return keyText(value);
}

} // namespace

std::size_t memoryLimit(std::size_t documentSize)
{
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
    // The product is capped at the largest size instead of wrapping. The fixed minimum governs up
    // to 131072 bytes, where 131072 * 8 reaches 1048576; a document of 1000 bytes gets that
    // minimum and not 8000.
    return std::max(
        documentSize > largest / memoryPerByte ? largest : documentSize * memoryPerByte, smallestMemoryLimit);
}

MessagePackValue decode(std::span<const std::uint8_t> bytes)
{
    return Reader(bytes).document();
}

MessagePackValue decode(const std::uint8_t* data, std::size_t count)
{
    return decode(std::span<const std::uint8_t>(data, count));
}

MessagePackValue decode(const std::vector<std::uint8_t>& bytes)
{
    return decode(std::span<const std::uint8_t>(bytes));
}

} // namespace corvel::MessagePackDecoder
