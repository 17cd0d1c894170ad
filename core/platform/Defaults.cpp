/*
 * Turns the variant returned by the virtual value() into typed optionals, so a storage class
 * supplies only the raw lookup. A missing key and a value of another type both come back as
 * absent, and callers cannot tell them apart here.
 */
#include "platform/Defaults.h"

namespace corvel {

namespace {

template <typename T> std::optional<T> typed(const std::optional<Defaults::Value>& value)
{
    if (!value) {
        return std::nullopt;
    }
    // The type must match exactly, with no conversion: an integer 1 read through boolean() is
    // absent, not true.
    if (const T* payload = std::get_if<T>(&*value)) {
        return *payload;
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> Defaults::boolean(std::string_view key) const
{
    return typed<bool>(value(key));
}

std::optional<std::int64_t> Defaults::integer(std::string_view key) const
{
    return typed<std::int64_t>(value(key));
}

std::optional<std::string> Defaults::text(std::string_view key) const
{
    return typed<std::string>(value(key));
}

std::optional<Defaults::Data> Defaults::data(std::string_view key) const
{
    return typed<Data>(value(key));
}

std::optional<std::vector<Defaults::Data>> Defaults::dataArray(std::string_view key) const
{
    return typed<std::vector<Data>>(value(key));
}

std::vector<std::string> Defaults::keysOf(const ValueMap& values)
{
    std::vector<std::string> result;
    result.reserve(values.size());
    // The map iterates in key order, which gives keys() its text order.
    for (const auto& entry : values) {
        result.push_back(entry.first);
    }
    return result;
}

} // namespace corvel
