/*
 * Pins down how a MessagePackValue is looked into, converted, compared and hashed. Small documents
 * are built with the helpers, then read through lookups and typed accessors that give nil or an
 * empty optional instead of failing. The last test ties equality to hashing, which an
 * unordered_set of values relies on.
 */
#include "readers/MessagePackValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace corvel {
namespace {

using Array = MessagePackValue::Array;

MessagePackValue integer(std::int64_t value)
{
    return MessagePackValue(value);
}

MessagePackValue mapOf(std::vector<MessagePackMap::Entry> entries)
{
    return MessagePackValue(MessagePackMap(std::move(entries)));
}

TEST(MessagePackValue, MemberAndElementGiveNilWhenAbsent)
{
    const MessagePackValue document = mapOf({{"a", MessagePackValue(Array{integer(7)})}});
    EXPECT_EQ(document.member("a").element(0), integer(7));
    EXPECT_TRUE(document.member("b").isNil());
    EXPECT_TRUE(document.member("a").element(1).isNil());
    // Asking an array for a member, or a number for an element, also gives nil, so lookups can be
    // chained without checking each step's type.
    EXPECT_TRUE(document.member("a").member("a").isNil());
    EXPECT_TRUE(integer(1).element(0).isNil());
    EXPECT_FALSE(MessagePackValue::skipped().isNil());
    EXPECT_NE(MessagePackValue::skipped(), MessagePackValue());
}

TEST(MessagePackValue, TypedAccessorsAcceptOnlyTheirCase)
{
    const MessagePackValue big(std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(big.intValue());
    // 2^64 - 1 has no exact double; the accessor's result and this literal both round to 2^64, so
    // they compare equal.
    EXPECT_EQ(big.doubleValue(), 18446744073709551615.0);
    EXPECT_EQ(integer(3).doubleValue(), 3.0);
    EXPECT_FALSE(MessagePackValue(3.0).intValue());
    EXPECT_FALSE(integer(1).boolValue());
    EXPECT_FALSE(MessagePackValue(true).intValue());
    EXPECT_FALSE(MessagePackValue(std::string("1")).doubleValue());
    EXPECT_EQ(MessagePackValue(std::string("x")).stringValue(), "x");
}

struct RatioCase {
    MessagePackValue value;
    std::optional<double> expected;
};

TEST(MessagePackValue, NumberOrRatio)
{
    // A ratio is an array of exactly two numbers, integer or floating: [1, 250] gives 1 / 250 =
    // 0.004. A zero divisor, a third element or text gives no value.
    const RatioCase cases[] = {
        {integer(250), 250.0},
        {MessagePackValue(0.5), 0.5},
        {MessagePackValue(Array{integer(1), integer(250)}), 0.004},
        {MessagePackValue(Array{MessagePackValue(28.0), integer(10)}), 2.8},
        {MessagePackValue(Array{integer(1), integer(0)}), std::nullopt},
        {MessagePackValue(Array{integer(1), integer(2), integer(3)}), std::nullopt},
        {MessagePackValue(Array{integer(1), MessagePackValue(std::string("2"))}), std::nullopt},
        {MessagePackValue(std::string("1/250")), std::nullopt},
    };
    for (const RatioCase& c : cases) {
        EXPECT_EQ(c.value.numberOrRatio(), c.expected);
    }
}

TEST(MessagePackValue, EqualityAndHashIgnoreMapOrderAndSignOfZero)
{
    const MessagePackValue ab = mapOf({{"a", integer(1)}, {"b", MessagePackValue(0.0)}});
    const MessagePackValue ba = mapOf({{"b", MessagePackValue(-0.0)}, {"a", integer(1)}});
    EXPECT_EQ(ab, ba);
    // Equal values must hash alike, or a hash set could hold both; 0.0 and -0.0 compare equal but
    // differ in their bits.
    EXPECT_EQ(ab.hashValue(), ba.hashValue());
    EXPECT_NE(integer(1), MessagePackValue(1.0));
    EXPECT_NE(MessagePackValue(Array{integer(1), integer(2)}), MessagePackValue(Array{integer(2), integer(1)}));
    const MessagePackValue nan(std::nan(""));
    EXPECT_NE(nan, nan);

    // Seven empty or zero-like values of different kinds must stay apart, so none may be dropped
    // as a duplicate.
    const std::unordered_set<MessagePackValue> distinct{MessagePackValue(), MessagePackValue::skipped(),
        MessagePackValue(false), integer(0), MessagePackValue(0.0), MessagePackValue(Array{}), mapOf({})};
    EXPECT_EQ(distinct.size(), 7U);
}

} // namespace
} // namespace corvel
