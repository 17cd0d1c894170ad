/*
 * Numbers distinct SQLite values by keeping each one once as an encoded string and finding it
 * again through a hash table of codes. Both `code` overloads reduce their input to a type, a
 * pointer and a size; `codeOf` compares these with the previous value, then probes the slots, and
 * has `add` store what it does not find. A code is the value's index in `m_values`, so entries
 * must not be removed or reordered. `value` decodes the bytes that `add` wrote. All numbering has
 * to come before `finish`.
 */
#include "stats/ValueDictionary.h"

#include <sqlite3.h>
#include <xxhash.h>

#include <cstring>

namespace corvel {

namespace {

// The bytes that tell one value of a storage class from another: a number's eight bytes (in
// `number`), a text's or blob's own bytes, nothing for NULL.
struct Payload {
    std::int64_t number = 0;
    const void* bytes = nullptr;
    std::size_t size = 0;
};

// Where an encoded value's bytes begin: texts and blobs carry their size before them.
std::size_t payloadOffset(int type)
{
    return (type == SQLITE_TEXT || type == SQLITE_BLOB) ? 1 + sizeof(std::uint32_t) : 1;
}

Payload payloadOf(sqlite3_stmt* row, int column, int type)
{
    Payload payload;
    switch (type) {
    case SQLITE_INTEGER:
        payload.number = sqlite3_column_int64(row, column);
        payload.size = sizeof payload.number;
        break;
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(row, column);
        std::memcpy(&payload.number, &value, sizeof value);
        payload.size = sizeof payload.number;
        break;
    }
    case SQLITE_TEXT:
        // The pointer is fetched before the size because sqlite3_column_text may convert the value
        // to UTF-8, which can change the byte count. The bytes belong to SQLite and do not outlast
        // the current row.
        payload.bytes = sqlite3_column_text(row, column);
        payload.size = static_cast<std::size_t>(sqlite3_column_bytes(row, column));
        break;
    case SQLITE_BLOB:
        payload.bytes = sqlite3_column_blob(row, column);
        payload.size = static_cast<std::size_t>(sqlite3_column_bytes(row, column));
        break;
    default:
        break;
    }
    return payload;
}

} // namespace

bool RawValue::isText() const noexcept
{
    return type == SQLITE_TEXT;
}

std::uint32_t ValueDictionary::code(sqlite3_stmt* row, int column)
{
    const int type = sqlite3_column_type(row, column);
    // For a number `bytes` comes back null, since a pointer into the local of `payloadOf` would
    // dangle after the return by value.
    Payload payload = payloadOf(row, column, type);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // A number's bytes are the copy in this frame.
        payload.bytes = &payload.number;
    }
    return codeOf(type, payload.bytes, payload.size);
}

std::uint32_t ValueDictionary::code(const std::string& encoded)
{
    const int type = static_cast<unsigned char>(encoded[0]);
    // A three-byte text is encoded in 8 bytes (one of type, four of size, three of text), so the
    // offset is 5 and the size passed on 3. A string shorter than its header would make the
    // subtraction wrap around.
    const std::size_t offset = payloadOffset(type);
    return codeOf(type, encoded.data() + offset, encoded.size() - offset);
}

std::uint32_t ValueDictionary::codeOf(int type, const void* bytes, std::size_t size)
{
    if (m_previous != empty && holds(m_previous, type, bytes, size)) {
        return m_previous;
    }
    // The type is the seed, so that a text and a blob of the same bytes normally start at
    // different slots; `holds` still compares the type.
    const std::uint64_t hash = XXH3_64bits_withSeed(bytes, size, static_cast<XXH64_hash_t>(type));
    if (m_slots.empty()) {
        m_slots.resize(64);
    }
    const std::size_t mask = m_slots.size() - 1;
    // The table starts at 64 slots and only doubles, so the mask acts as a modulo. Half of the
    // slots stay empty, which ends the probe for a new value.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.code == empty) {
            // `add` looks for the slot anew, as growing may replace the table that `slot` refers
            // to.
            m_previous = add(hash, type, bytes, size);
            return m_previous;
        }
        if (slot.hash == hash && holds(slot.code, type, bytes, size)) {
            m_previous = slot.code;
            return m_previous;
        }
    }
}

bool ValueDictionary::holds(std::uint32_t code, int type, const void* bytes, std::size_t size) const
{
    const std::string& encoded = m_values[code];
    if (static_cast<unsigned char>(encoded[0]) != type) {
        return false;
    }
    const std::size_t offset = payloadOffset(type);
    // NULL and empty values have no bytes and perhaps a null pointer, which memcmp must not be
    // given.
    return encoded.size() == offset + size && (size == 0 || std::memcmp(encoded.data() + offset, bytes, size) == 0);
}

std::uint32_t ValueDictionary::add(std::uint64_t hash, int type, const void* bytes, std::size_t size)
{
    std::string encoded(1, static_cast<char>(type));
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const auto length = static_cast<std::uint32_t>(size);
        encoded.append(reinterpret_cast<const char*>(&length), sizeof length);
    }
    encoded.append(static_cast<const char*>(bytes), size);
    const auto code = static_cast<std::uint32_t>(m_values.size());
    m_values.push_back(std::move(encoded));
    // The new value is already counted: the 33rd makes 66 > 64, so the table grows to 128 slots
    // before it is placed.
    if (m_values.size() * 2 > m_slots.size()) {
        grow();
    }
    place(m_slots, {hash, code});
    return code;
}

void ValueDictionary::place(std::vector<Slot>& slots, const Slot& slot)
{
    const std::size_t mask = slots.size() - 1;
    std::size_t at = slot.hash & mask;
    while (slots[at].code != empty) {
        at = (at + 1) & mask;
    }
    slots[at] = slot;
}

void ValueDictionary::grow()
{
    std::vector<Slot> slots(m_slots.size() * 2);
    for (const Slot& slot : m_slots) {
        if (slot.code != empty) {
            // The slot carries its full hash, so no value is hashed again, and codes are distinct,
            // so none are compared.
            place(slots, slot);
        }
    }
    m_slots = std::move(slots);
}

RawValue ValueDictionary::value(std::uint32_t code) const
{
    const std::string& encoded = m_values[code];
    RawValue value;
    value.type = static_cast<unsigned char>(encoded[0]);
    const char* payload = encoded.data() + 1;
    switch (value.type) {
    case SQLITE_INTEGER:
        // Copied with memcpy because the number starts at byte 1 and is not aligned.
        std::memcpy(&value.integer, payload, sizeof value.integer);
        break;
    case SQLITE_FLOAT:
        std::memcpy(&value.real, payload, sizeof value.real);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        std::uint32_t size = 0;
        std::memcpy(&size, payload, sizeof size);
        // The view points into the stored string. Numbering another value may move that string, so
        // the view is good only while the dictionary stays unchanged.
        value.bytes = std::string_view(payload + sizeof size, size);
        break;
    }
    default:
        break;
    }
    return value;
}

std::size_t ValueDictionary::memoryBytes() const noexcept
{
    std::size_t bytes = m_values.capacity() * sizeof(std::string) + m_slots.capacity() * sizeof(Slot);
    for (const std::string& value : m_values) {
        bytes += value.capacity();
    }
    return bytes;
}

// With the table emptied, a stored value would no longer be found by its hash and would get a
// second number. Reading by code needs only `m_values`.
void ValueDictionary::finish()
{
    m_slots = {};
    m_values.shrink_to_fit();
}

} // namespace corvel
