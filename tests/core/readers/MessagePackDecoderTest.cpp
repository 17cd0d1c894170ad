/*
 * Feeds hand-written bytes to the MessagePack decoder and compares the outcome with a tree of
 * values or with an error's cause and offset. Two tables cover single formats and malformed input.
 * The separate tests after them cut a document at each length, forge element counts to ask for too
 * much memory, and decode a slice of a larger buffer. Offsets count from the start of the decoded
 * bytes, so a change in where the decoder notices an error shows up here.
 */
#include "readers/MessagePackDecoder.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/MessagePackWriter.h"

namespace corvel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Cause = MessagePackError::Cause;
using Kind = MessagePackValue::Kind;

// The left side is taken by value and extended, so neither operand changes for the caller.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes repeated(std::uint8_t byte, std::size_t count)
{
    // Parentheses are needed: braces would be read as a list of two elements.
    return Bytes(count, byte);
}

MessagePackValue text(std::string value)
{
    return MessagePackValue(std::move(value));
}

// Fixes the type to a signed 64-bit integer, so that a plain literal such as 1 does not have to
// choose between the constructors for booleans, integers and reals.
MessagePackValue integer(std::int64_t value)
{
    return MessagePackValue(value);
}

MessagePackValue mapOf(std::vector<MessagePackMap::Entry> entries)
{
    return MessagePackValue(MessagePackMap(std::move(entries)));
}

struct ValueCase {
    const char* name;
    Bytes input;
    MessagePackValue expected;
};

class DecodesValue : public testing::TestWithParam<ValueCase> { };

TEST_P(DecodesValue, ToTheExpectedTree)
{
    EXPECT_EQ(MessagePackDecoder::decode(GetParam().input), GetParam().expected);
}

// Integers that fit the signed range compare equal whatever width they were written in; the
// unsigned form is left for larger ones. Keys that are not texts become texts, so the integer key
// 1 is found as "1". When a key is repeated the last value wins: b=1, a=2, b=3 gives a=2, b=3. In
// invalid UTF-8 the cut-off sequence E2 82 is replaced by one mark, while the surrogate ED A0 80
// becomes three, because no valid sequence starts with ED A0.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodesValue,
    testing::Values(
        ValueCase{"nil", {0xc0}, MessagePackValue()},
        ValueCase{"booleans", {0x92, 0xc2, 0xc3},
                  MessagePackValue(MessagePackValue::Array{MessagePackValue(false), MessagePackValue(true)})},
        ValueCase{"uint64_above_signed_range", Bytes{0xcf} + repeated(0xff, 8),
                  MessagePackValue(std::numeric_limits<std::uint64_t>::max())},
        ValueCase{"uint64_in_signed_range", {0xcf, 0, 0, 0, 0, 0, 0, 0, 1}, integer(1)},
        ValueCase{"int8", {0xd0, 0xff}, integer(-1)},
        ValueCase{"uint8", {0xcc, 0xff}, integer(255)},
        ValueCase{"negative_fixint", {0xe0}, integer(-32)},
        ValueCase{"int64_min", {0xd3, 0x80, 0, 0, 0, 0, 0, 0, 0},
                  integer(std::numeric_limits<std::int64_t>::min())},
        ValueCase{"float32_widened", {0xca, 0x3f, 0xc0, 0x00, 0x00}, MessagePackValue(1.5)},
        ValueCase{"float64", {0xcb, 0x3f, 0xf8, 0, 0, 0, 0, 0, 0}, MessagePackValue(1.5)},
        ValueCase{"bin_skipped", {0xc4, 0x02, 0xaa, 0xbb}, MessagePackValue::skipped()},
        ValueCase{"fixext_skipped", {0xd4, 0x01, 0x00}, MessagePackValue::skipped()},
        ValueCase{"ext_skipped", {0xc7, 0x01, 0x05, 0x09}, MessagePackValue::skipped()},
        ValueCase{"int_key_becomes_text", {0x81, 0x01, 0xc3}, mapOf({{"1", MessagePackValue(true)}})},
        ValueCase{"later_key_wins_out_of_order", {0x83, 0xa1, 0x62, 0x01, 0xa1, 0x61, 0x02, 0xa1, 0x62, 0x03},
            mapOf({{"a", integer(2)}, {"b", integer(3)}})},
        ValueCase{"later_equal_key_wins", {0x82, 0xa1, 0x61, 0x01, 0xa1, 0x61, 0x02}, mapOf({{"a", integer(2)}})},
        ValueCase{"keys_of_every_plain_type", {0x85, 0xc2, 0x01, 0xc0, 0x02, 0xd0, 0xfb, 0x03, 0xc4, 0x00, 0x04, 0xcb,
                                               0x3f, 0xf8, 0, 0, 0, 0, 0, 0, 0x05},
                  mapOf({{"false", integer(1)}, {"nil", integer(2)}, {"-5", integer(3)}, {"skipped", integer(4)},
                         {"1.5", integer(5)}})},
        ValueCase{"str8", {0xd9, 0x02, 0x68, 0x69}, text("hi")},
        ValueCase{"invalid_utf8_repaired", {0xa5, 0x61, 0xff, 0xe2, 0x82, 0x62}, text("a\xEF\xBF\xBD\xEF\xBF\xBD" "b")},
        ValueCase{"surrogate_repaired", {0xa3, 0xed, 0xa0, 0x80},
                  text("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        ValueCase{"valid_multibyte_kept", {0xa4, 0xf0, 0x9f, 0x93, 0xb7}, text("\xF0\x9F\x93\xB7")},
        ValueCase{"sixty_four_levels", repeated(0x91, 64) + Bytes{0xc0}, [] {
                      // Starts from nil and wraps it in one array per round, from the inside out.
                      // Sixty-four levels are the deepest nesting that decodes; the table of
                      // errors has the case with one more.
                      MessagePackValue value;
                      for (int i = 0; i < 64; ++i) {
                          value = MessagePackValue(MessagePackValue::Array{value});
                      }
                      return value;
                  }()}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// The offset is part of the contract: a case fails when the cause is right but the position is
// not.
struct ErrorCase {
    const char* name;
    Bytes input;
    Cause cause;
    std::int64_t offset;
};

class RejectsInput : public testing::TestWithParam<ErrorCase> { };

TEST_P(RejectsInput, WithCauseAndOffset)
{
    try {
        MessagePackDecoder::decode(GetParam().input);
        FAIL() << "decoded malformed input";
    } catch (const MessagePackError& error) {
        EXPECT_EQ(error, MessagePackError(GetParam().cause, GetParam().offset)) << error.what();
    }
}

// Truncation is reported where the missing part begins, not where the input ends: a short text
// fails at its first byte. Counts are checked against the remaining bytes before any element is
// read, so an array of two with one byte left fails at 1, right after its header. A map with a key
// but no value passes that check and fails at 3, where the value should start. For nesting, the
// offset is that of the header that goes too deep: the 65th array stands at 64.
INSTANTIATE_TEST_SUITE_P(Malformed, RejectsInput,
    testing::Values(ErrorCase{"empty", {}, Cause::truncated, 0},
        ErrorCase{"trailing", {0xc0, 0xc0}, Cause::trailingBytes, 1},
        ErrorCase{"reserved_inside_map", {0x81, 0xa1, 0x61, 0xc1}, Cause::reservedByte, 3},
        ErrorCase{"fixstr_short", {0xa3, 0x61, 0x62}, Cause::truncated, 1},
        ErrorCase{"str8_without_length", {0xd9}, Cause::truncated, 1},
        ErrorCase{"str8_short", {0xd9, 0x05, 0x61, 0x62}, Cause::truncated, 2},
        ErrorCase{"ext_without_data", {0xc7, 0x01, 0x05}, Cause::truncated, 2},
        ErrorCase{"fixext_short", {0xd6, 0x01, 0x00}, Cause::truncated, 1},
        ErrorCase{"float64_short", {0xcb, 0x00, 0x00}, Cause::truncated, 1},
        ErrorCase{"huge_map_count", {0xdf, 0x7f, 0xff, 0xff, 0xff, 0xc0, 0xc0}, Cause::truncated, 5},
        ErrorCase{"huge_array_count", {0xdd, 0xff, 0xff, 0xff, 0xff, 0xc0}, Cause::truncated, 5},
        ErrorCase{"huge_bin_length", {0xc6, 0xff, 0xff, 0xff, 0xff}, Cause::truncated, 5},
        ErrorCase{"map_value_missing", {0x81, 0xa1, 0x61}, Cause::truncated, 3},
        ErrorCase{"array_element_missing", {0x92, 0xc0}, Cause::truncated, 1},
        ErrorCase{"sixty_five_levels", repeated(0x91, 65) + Bytes{0xc0}, Cause::tooDeep, 64},
        ErrorCase{"deep_maps",
            repeated(0x81, 1) +
                [] {
                    // Each round adds an empty key and the header of the next map. Map headers
                    // therefore stand at even offsets, and the 65th one is at 128.
                    Bytes b;
                    for (int i = 0; i < 64; ++i) {
                        b = b + Bytes{0xa0, 0x81};
                    }
                    return b;
                }()
                + Bytes{0xa0, 0xc0},
            Cause::tooDeep, 128}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(MessagePackDecoder, EveryTruncationOfADocumentFailsWithoutCrashing)
{
    using namespace test;
    // Mixes nested maps, an array, a negative integer, a binary, a real and a text too long for
    // the one-byte header, so that the cuts fall inside many kinds of value.
    const Pack document = pack::map(
        {{"xmp", pack::map({{"exif", pack::map({{"FNumber", pack::array({pack::integer(28), pack::integer(10)})},
                                         {"ISO", pack::integer(-200)}})}})},
            {"blob", pack::binary(20)}, {"name", pack::text(std::string(40, 'n'))}, {"ratio", pack::real(0.25)}});
    const Bytes whole(document.bytes.begin(), document.bytes.end());
    // Without this, a document that is broken as a whole would make the loop below pass for the
    // wrong reason.
    ASSERT_NO_THROW(MessagePackDecoder::decode(whole));
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            MessagePackDecoder::decode(prefix);
            ADD_FAILURE() << "a prefix of " << length << " bytes decoded";
        } catch (const MessagePackError& error) {
            // A prefix has to be reported as cut off and not as some other fault, and the offset
            // may not point past the bytes that were given.
            EXPECT_EQ(error.cause(), Cause::truncated);
            EXPECT_LE(error.offset(), static_cast<std::int64_t>(length));
        }
    }
}

// Nested containers that each announce as many elements as bytes remain: every count passes the
// check against the remaining bytes, yet reserving storage for each would ask for many gigabytes.
// Containers nested `levels` deep, each announcing as many elements as the bytes after it could
// hold, with a reserved byte where the innermost one starts and nil filler after it.
Bytes nestedGreedyArrays(int levels, std::size_t filler)
{
    // Each header takes five bytes, one for the type and four for the count; the reserved byte
    // adds one more.
    const std::size_t size = static_cast<std::size_t>(levels) * 5 + 1 + filler;
    Bytes bytes;
    bytes.reserve(size);
    for (int level = 0; level < levels; ++level) {
        // Computed before the header is written, hence the extra 5. With three levels and 8000
        // bytes of filler the size is 8016, and the counts are 8011, 8006 and 8001.
        const auto remaining = static_cast<std::uint32_t>(size - bytes.size() - 5);
        bytes.push_back(0xdd);
        // MessagePack stores counts with the highest byte first.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(remaining >> shift));
        }
    }
    bytes.push_back(0xc1);
    bytes.resize(size, 0xc0);
    return bytes;
}

// Counts that each fit the bytes left but whose storage together would not fit the document's
// allowance fail where that storage would be taken, before it is.
TEST(MessagePackDecoder, ForgedCountsOfNestedContainersFailBeforeTakingTheirStorage)
{
    struct Case {
        const char* name;
        Bytes document;
        MessagePackError error;
    };
    // The offset tells how far decoding came. With 8000 bytes of filler all three arrays are
    // accepted and the reserved byte at 3 * 5 = 15 ends the decoding. With 9000 the third array,
    // whose header is at 10, is refused.
    const Case cases[] = {
        {"one array too large", nestedGreedyArrays(60, 4 << 20), MessagePackError(Cause::outOfMemory, 0)},
        // Each array alone fits; the third would pass what the first two left.
        {"nested arrays", nestedGreedyArrays(3, 8000), MessagePackError(Cause::reservedByte, 15)},
        {"nested arrays past the allowance", nestedGreedyArrays(3, 9000), MessagePackError(Cause::outOfMemory, 10)},
    };
    for (const Case& c : cases) {
        try {
            MessagePackDecoder::decode(c.document);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const MessagePackError& error) {
            EXPECT_EQ(error, c.error) << c.name << ": " << error.what();
        }
    }
}

// 16 MiB documents: one whose tree would take forty times its size fails at once; one of a long
// text or a large binary payload, whose tree is about its size, decodes.
TEST(MessagePackDecoder, ADocumentsTreeStaysWithinEightTimesItsSize)
{
    constexpr std::uint32_t count = 16 << 20;
    // `count` is a constant, so the compiler can see that each part fits into a byte; with a
    // variable, the braces would reject the narrowing.
    const Bytes header{0xdd, count >> 24, (count >> 16) & 0xff, (count >> 8) & 0xff, count & 0xff};
    try {
        MessagePackDecoder::decode(header + repeated(0x01, count));
        ADD_FAILURE() << "decoded";
    } catch (const MessagePackError& error) {
        EXPECT_EQ(error, MessagePackError(Cause::outOfMemory, 0));
    }

    const Bytes textHeader{0xdb, count >> 24, (count >> 16) & 0xff, (count >> 8) & 0xff, count & 0xff};
    const Bytes binaryHeader{0xc6, count >> 24, (count >> 16) & 0xff, (count >> 8) & 0xff, count & 0xff};
    // An array of two elements, a text and a binary of 16 MiB each. The text is kept in full,
    // while the binary leaves nothing but a skipped value.
    const MessagePackValue decoded = MessagePackDecoder::decode(
        Bytes{0x92} + textHeader + repeated('a', count) + binaryHeader + repeated(0x01, count));
    EXPECT_EQ(decoded.element(0).stringValue()->size(), std::size_t{count});
    EXPECT_EQ(decoded.element(1).kind(), Kind::skipped);
    EXPECT_EQ(MessagePackDecoder::memoryLimit(count), std::size_t{8} * count);
    // Eight times 100 is below the lower bound, so small documents get the fixed minimum instead.
    EXPECT_EQ(MessagePackDecoder::memoryLimit(100), MessagePackDecoder::smallestMemoryLimit);
}

TEST(MessagePackDecoder, DecodesASliceWithOffsetsFromItsStart)
{
    // The slice is 92 01 C1. The reserved byte is at 4 in the buffer but at 2 in the slice, and
    // the error has to give the latter.
    const Bytes buffer{0xff, 0xff, 0x92, 0x01, 0xc1, 0xff};
    try {
        MessagePackDecoder::decode(std::span<const std::uint8_t>(buffer).subspan(2, 3));
        FAIL();
    } catch (const MessagePackError& error) {
        EXPECT_EQ(error, MessagePackError(Cause::reservedByte, 2));
    }
}

} // namespace
} // namespace corvel
