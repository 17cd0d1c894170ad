#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace corvel {

/// One raw value as SQLite stored it: its storage class (`SQLITE_INTEGER` … `SQLITE_NULL`) and
/// its number or bytes.
struct RawValue {
    int type = 0;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes; ///< the text or blob

    bool isText() const noexcept;
};

/// The distinct raw values of one column, numbered from 0 in order of first appearance. Values keep
/// their storage class and exact bytes (`RawValues::append`), so that a text never shares a number
/// with the same bytes as a blob, as SQL would not group them together either.
class ValueDictionary {
public:
    /// The number of the value in `column` of the row `row` stands on, numbering it when new.
    std::uint32_t code(sqlite3_stmt* row, int column);
    /// The number of a value encoded as `encoded` gives it, numbering it when new.
    std::uint32_t code(const std::string& encoded);

    /// The value numbered `code`, encoded as `RawValues::append` writes it.
    const std::string& encoded(std::uint32_t code) const { return m_values[code]; }
    RawValue value(std::uint32_t code) const;

    std::size_t size() const noexcept { return m_values.size(); }
    std::size_t memoryBytes() const noexcept;

    /// Frees what only numbering needs, once every row is read.
    void finish();

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t code = empty;
    };
    static constexpr std::uint32_t empty = 0xFFFFFFFF;

    std::uint32_t codeOf(int type, const void* bytes, std::size_t size);
    bool holds(std::uint32_t code, int type, const void* bytes, std::size_t size) const;
    std::uint32_t add(std::uint64_t hash, int type, const void* bytes, std::size_t size);
    static void place(std::vector<Slot>& slots, const Slot& slot);
    /// Doubles the table, keeping the slots it holds.
    void grow();

    std::vector<std::string> m_values;
    // Open addressing over the values' hashes; never more than half full.
    std::vector<Slot> m_slots;
    // Items of one import tend to follow each other with the same values.
    std::uint32_t m_previous = empty;
};

} // namespace corvel
