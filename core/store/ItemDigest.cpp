/*
 * Computes a 128-bit fingerprint of a media item, so that equal content gives equal digests.
 * `itemDigest` writes the fields one after another into a byte buffer through `DigestBytes`, whose
 * overloads tag each value by type, and `digest` hashes the whole buffer with XXH3. Fields are
 * told apart by position alone, so their order is part of the layout.
 */
#include "store/ItemDigest.h"

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include <xxhash.h>

namespace corvel {

namespace {

// Writes every value with a type tag and texts with their length, so that no two different items
// can produce the same bytes.
class DigestBytes {
public:
    // Clearing drops the previous item's bytes but normally keeps the allocated memory for the
    // next one.
    explicit DigestBytes(std::string& buffer) : m_bytes(buffer) { m_bytes.clear(); }

    void tag(char value) { m_bytes += value; }

    void number(std::uint64_t value)
    {
        char raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        m_bytes.append(raw, sizeof raw);
    }

    // The length marks where a text ends: without it the lists "ab", "c" and "a", "bc" could run
    // together.
    void add(std::string_view text)
    {
        tag('t');
        number(text.size());
        m_bytes.append(text);
    }
    void add(std::int64_t value)
    {
        tag('i');
        number(static_cast<std::uint64_t>(value));
    }
    void add(double value)
    {
        // The bit pattern is written, so 0.0 and -0.0 count as different.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        tag('r');
        number(bits);
    }
    // A bare char pointer would convert to bool before string_view, so texts have to be passed as
    // string_view.
    void add(bool value) { tag(value ? 'T' : 'F'); }

    template <typename T> void add(const std::optional<T>& value)
    {
        if (!value) {
            // An absent value still takes its place, which keeps it distinct from an empty text or
            // a zero and the later fields in position.
            tag('-');
            return;
        }
        add(*value);
    }

    void add(const std::vector<std::string>& list)
    {
        tag('l');
        number(list.size());
        for (const std::string& entry : list) {
            add(std::string_view(entry));
        }
    }

    void add(const AttributeValue& value)
    {
        std::visit(
            [&](const auto& payload) {
                using Payload = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<Payload, std::string>) {
                    add(std::string_view(payload));
                } else {
                    add(payload);
                }
            },
            value.value);
    }

    ItemDigest digest() const
    {
        const XXH128_hash_t hash = XXH3_128bits(m_bytes.data(), m_bytes.size());
        ItemDigest result{};
        std::memcpy(result.data(), &hash.low64, sizeof hash.low64);
        std::memcpy(result.data() + sizeof hash.low64, &hash.high64, sizeof hash.high64);
        return result;
    }

private:
    std::string& m_bytes;
};

// Bumped whenever the bytes below change, so that fingerprints of an older layout never match.
constexpr char layoutVersion = '1';

} // namespace

ItemDigest itemDigest(const MediaItem& item)
{
    // One buffer per thread spares an allocation for each item. Two `DigestBytes` must not use it
    // at once, as the second would clear the first one's bytes.
    thread_local std::string buffer;
    DigestBytes bytes(buffer);
    bytes.tag(layoutVersion);
    bytes.add(std::string_view(item.sourceItemId));
    bytes.add(std::string_view(rawValue(item.kind)));
    bytes.add(item.captureDate);
    bytes.add(item.makeRaw);
    bytes.add(item.modelRaw);
    bytes.add(item.lens);
    bytes.add(item.focalLength);
    bytes.add(item.focalLength35);
    bytes.add(item.aperture);
    bytes.add(item.exposureTime);
    bytes.add(item.iso);
    bytes.add(item.flashFired);
    bytes.add(item.latitude);
    bytes.add(item.longitude);
    bytes.add(item.countryCode);
    bytes.add(item.countryName);
    bytes.add(item.state);
    bytes.add(item.city);
    bytes.add(item.width);
    bytes.add(item.height);
    bytes.add(item.orientation);
    bytes.add(item.fileName);
    bytes.add(item.fileFormat);
    bytes.add(item.fileSize);
    bytes.add(item.duration);
    bytes.add(item.frameRate);
    bytes.add(item.rating);
    bytes.add(item.pickFlag);
    bytes.add(item.isEdited);
    // Entries are written in list order, so the same albums in another order give another digest.
    bytes.add(item.albums);
    bytes.add(item.keywords);
    bytes.add(item.people);
    bytes.tag('a');
    // The count separates the attributes from whatever precedes them, and the pairs follow in the
    // container's iteration order, which therefore affects the digest.
    bytes.number(item.attributes.size());
    for (const auto& [key, value] : item.attributes) {
        bytes.add(std::string_view(key));
        bytes.add(value);
    }
    return bytes.digest();
}

} // namespace corvel
