/*
 * Evaluates a dimension's SQL expressions once per distinct code instead of once per item row.
 * `evaluateCodes` binds the raw values behind each code into batches of placeholder rows and
 * passes every result row to a callback. `SnapshotKeys::name` supplies the expressions and stores
 * the results in arrays indexed by code, with equal key texts sharing one number.
 */
#include "stats/SnapshotKeys.h"

#include <sqlite3.h>

#include <unordered_map>

#include "stats/RawStatement.h"
#include "stats/RawValues.h"

namespace corvel {

namespace {

// Codes are named in batches of this many rows, padded to the full size so that one prepared
// statement serves every batch.
constexpr std::size_t batchRows = 256;

// Numbers each distinct key text once.
class KeyTable {
public:
    // Keeps a reference and appends to it, so `keys` must outlive the table.
    explicit KeyTable(SnapshotKeys& keys) : m_keys(keys) { }

    std::uint32_t add(std::string key, double numeric)
    {
        // The next free number is the list's size before the push. `key` is copied into the index
        // here, which leaves it intact for the move below; for a repeated key the first `numeric`
        // stays.
        const auto [entry, added] = m_index.try_emplace(key, static_cast<std::uint32_t>(m_keys.keys.size()));
        if (added) {
            m_keys.keys.push_back(std::move(key));
            m_keys.numeric.push_back(numeric);
        }
        return entry->second;
    }

private:
    SnapshotKeys& m_keys;
    std::unordered_map<std::string, std::uint32_t> m_index;
};

} // namespace

void evaluateCodes(DatabaseConnection& db, const SnapshotColumns& columns, SnapshotColumn column,
    const std::vector<std::string>& columnNames, const std::string& select, const std::vector<std::string>& leading,
    const std::function<void(std::uint32_t code, sqlite3_stmt* row)>& each)
{
    std::vector<SnapshotInput> inputs;
    for (const std::string& name : columnNames) {
        inputs.push_back(SnapshotColumns::inputNamed(name));
    }
    RawStatement statement(db, RawValues::overBoundRows(columnNames, select, batchRows));
    sqlite3_stmt* raw = statement.get();
    const std::size_t codes = columns.distinct(column);
    for (std::size_t first = 0; first < codes; first += batchRows) {
        int index = 0;
        for (const std::string& text : leading) {
            // `SQLITE_STATIC` makes SQLite read the caller's text without copying it, so `leading`
            // must stay unchanged until the rows have been stepped.
            sqlite3_bind_text(raw, ++index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        for (std::size_t row = 0; row < batchRows; ++row) {
            // Padding rows repeat the first code under index -1 and are skipped below.
            const bool real = first + row < codes;
            const auto code = static_cast<std::uint32_t>(real ? first + row : first);
            // With 300 codes the second batch starts at 256: its first 44 rows are real and the
            // other 212 are padding.
            sqlite3_bind_int64(raw, ++index, real ? static_cast<sqlite3_int64>(code) : -1);
            for (SnapshotInput input : inputs) {
                const std::string& encoded = columns.values(input).encoded(columns.inputCode(column, code, input));
                RawValues::bindAt(raw, ++index, encoded, 0);
            }
        }
        while (statement.step()) {
            const sqlite3_int64 code = sqlite3_column_int64(raw, 0);
            if (code >= 0) {
                each(static_cast<std::uint32_t>(code), raw);
            }
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // must precede the next batch.
        statement.reset();
    }
}

SnapshotKeys SnapshotKeys::name(
    DatabaseConnection& db, const Dimension& dimension, const SnapshotColumns& columns, SnapshotColumn column)
{
    std::vector<std::string> names;
    for (const std::string& expression : RawValues::columnsOf(dimension)) {
        names.push_back(RawValues::columnName(expression));
    }
    const std::string key = "COALESCE(" + dimension.keyExpression + ", ?)";
    const std::string select
        = key + ", CAST(" + key + " AS REAL), "
          + (dimension.inclusion ? "CASE WHEN (" + *dimension.inclusion + ") THEN 1 ELSE 0 END" : std::string("1"))
          + ", " + dimension.keyExpression + ", CAST(" + dimension.keyExpression + " AS REAL)";
    SnapshotKeys keys;
    // Codes start as `none` and keep it in `groupKey` when the inclusion rejects them, and in
    // `value` when the key is null.
    keys.groupKey.assign(columns.distinct(column), none);
    keys.value.assign(columns.distinct(column), none);
    KeyTable table(keys);
    // The unknown key is passed twice because `key`, with its placeholder, occurs twice in the
    // select list. Result column 0 is the code, so the expressions start at column 1.
    evaluateCodes(db, columns, column, names, select, {dimension.unknownKey, dimension.unknownKey},
        [&](std::uint32_t code, sqlite3_stmt* row) {
            const int valueType = sqlite3_column_type(row, 4);
            // A key that is neither text nor null clears `textOnly` and leaves this code without
            // numbers, while the remaining codes are still processed.
            if (sqlite3_column_type(row, 1) != SQLITE_TEXT || (valueType != SQLITE_TEXT && valueType != SQLITE_NULL)) {
                keys.textOnly = false;
                return;
            }
            if (sqlite3_column_int(row, 3) != 0) {
                keys.groupKey[code] = table.add(RawStatement::text(row, 1), sqlite3_column_double(row, 2));
            }
            if (valueType == SQLITE_TEXT) {
                // Stored regardless of the inclusion and without the unknown key: an included code
                // with a null key gets the unknown key's number in `groupKey` but stays `none`
                // here.
                keys.value[code] = table.add(RawStatement::text(row, 4), sqlite3_column_double(row, 5));
            }
        });
    return keys;
}

std::size_t SnapshotKeys::memoryBytes() const
{
    // Uses capacities rather than sizes, so that room allocated but not filled is counted too.
    std::size_t bytes = (groupKey.capacity() + value.capacity()) * sizeof(std::uint32_t)
                        + numeric.capacity() * sizeof(double) + keys.capacity() * sizeof(std::string);
    for (const std::string& key : keys) {
        bytes += key.capacity();
    }
    return bytes;
}

} // namespace corvel
