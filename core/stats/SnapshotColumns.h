#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "stats/CodeColumn.h"
#include "stats/TupleDictionary.h"
#include "stats/ValueDictionary.h"

namespace corvel {

class DatabaseConnection;

/// The raw values read from each item row, in the order of the reading query.
enum class SnapshotInput : std::uint8_t {
    source,
    kind,
    month,
    year, ///< the first four characters of the capture date, as the year key reads them
    make,
    model,
    lens,
    focal,
    focal35,
    country,
    aperture,
};
inline constexpr std::size_t snapshotInputCount = 11;

/// The code columns: one code per item row each, numbering the distinct combinations of its inputs.
enum class SnapshotColumn : std::uint8_t {
    slot, ///< source, kind and month: everything a filter looks at but the lens
    year,
    camera, ///< make and model
    lens,
    focal,
    focal35,
    country,
    aperture,
    phone, ///< make, model, lens and focal length
    focalCombo, ///< make, model and both focal lengths
};
inline constexpr std::size_t snapshotColumnCount = 10;

/// Every item row of the store reduced to small codes, one column per group of raw values that a
/// built-in dimension reads, with the dictionaries that give each code's raw values back.
class SnapshotColumns {
public:
    /// Ids of item rows, first and last.
    using IdRange = std::pair<std::int64_t, std::int64_t>;

    /// Reads the item rows whose ids lie in `ids` (every row when absent) once, on a connection of a
    /// read the caller holds, as one part for `merge`; `started` runs as soon as the read has begun,
    /// from when on the rows it reads are fixed. Throws the database error, or `std::length_error`
    /// when a column holds more distinct values than can be numbered.
    static SnapshotColumns read(DatabaseConnection& db, const std::optional<IdRange>& ids = std::nullopt,
        const std::function<void()>& started = {});
    /// The rows of every part read, in the order of the parts, in code columns.
    static SnapshotColumns merge(std::vector<SnapshotColumns> parts);

    std::size_t rowCount() const { return m_rowCount; }
    const CodeColumn& codes(SnapshotColumn column) const { return m_codes[index(column)]; }
    std::size_t distinct(SnapshotColumn column) const;

    /// The inputs behind the codes of `column`.
    static const std::vector<SnapshotInput>& inputsOf(SnapshotColumn column);
    /// The input named by a select expression's column name ("make_raw", "capture_month"…); throws
    /// `std::invalid_argument` for a name that is none of them.
    static SnapshotInput inputNamed(const std::string& columnName);

    /// The code of `input`'s value behind `code` of `column`; `input` is one of the column's inputs.
    std::uint32_t inputCode(SnapshotColumn column, std::uint32_t code, SnapshotInput input) const;
    const ValueDictionary& values(SnapshotInput input) const { return m_values[index(input)]; }

    std::size_t memoryBytes() const;

private:
    // Per column, a part's codes mapped to the merged numbers.
    using PartMaps = std::vector<std::vector<std::uint32_t>>;

    template <typename Enum> static std::size_t index(Enum value) { return static_cast<std::size_t>(value); }
    void add(const std::array<std::uint32_t, snapshotInputCount>& inputs);
    PartMaps numberAnew(const SnapshotColumns& part);
    void finish();

    std::array<ValueDictionary, snapshotInputCount> m_values;
    TupleDictionary m_slots;
    TupleDictionary m_cameras;
    TupleDictionary m_phones;
    TupleDictionary m_focalCombos;
    std::size_t m_rowCount = 0;
    std::array<CodeColumn, snapshotColumnCount> m_codes;
};

} // namespace corvel
