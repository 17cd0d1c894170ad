/*
 * Tallies media items by their raw column values and has SQL turn each distinct combination into a
 * dimension's key. `tally` encodes every matching row into a byte string with `append` and counts
 * equal strings. `nameTallied` then feeds the combinations in batches to a query built by
 * `overBoundRows`, with `bindBatch` and `bindAt` decoding them into its placeholders. `append` and
 * `bindAt` share one encoding and must change together. Texts are bound without a copy, so their
 * owners must stay alive and unchanged while a statement uses them.
 */
#include "stats/RawValues.h"

#include "platform/DatabaseConnection.h"
#include "stats/DecimalText.h"
#include "stats/RawStatement.h"

#include <sqlite3.h>

#include <cstring>
#include <unordered_map>

namespace corvel::RawValues {

// Counting items per distinct raw value first and naming each distinct value once gives the same
// groups as naming every row.
std::vector<std::string> columnsOf(const Dimension& dimension)
{
    static const std::string make = "m.make_raw AS make_raw";
    static const std::string model = "m.model_raw AS model_raw";
    static const std::string lens = "m.lens AS lens";
    static const std::string focal = "m.focal_length AS focal_length";
    static const std::string focal35 = "m.focal_length_35 AS focal_length_35";
    // The dimension's SQL later runs over a table `m` that has just these columns. An entry must
    // therefore list every column the SQL reads, under the name it reads it by.
    static const std::vector<std::pair<Dimension, std::vector<std::string>>> table{
        {Dimension::rawMake(), {make}},
        {Dimension::rawModel(), {model}},
        {Dimension::lens(), {lens}},
        // The year key reads only the first four characters of the date.
        {Dimension::year(), {"substr(m.capture_date, 1, 4) AS capture_date"}},
        {Dimension::month(), {"m.capture_month AS capture_month"}},
        {Dimension::country(), {"m.country_name AS country_name"}},
        {Dimension::aperture(), {"m.aperture AS aperture"}},
        {Dimension::brand(), {make, model}},
        {Dimension::camera(), {make, model}},
        {Dimension::phoneCamera(), {make, model, lens, focal}},
        {Dimension::lensName(), {lens}},
        {Dimension::focalRange(), {make, model, focal, focal35}},
        {Dimension::focalRangeFileOnly(), {focal35}},
        {Dimension::focalLength(), {focal}},
        {Dimension::focalLength35(), {make, model, focal, focal35}},
    };
    for (const auto& [known, columns] : table) {
        if (known == dimension) {
            return columns;
        }
    }
    // An empty list means that the dimension has no entry in the table.
    return {};
}

// Writes a type byte, then eight bytes for a number, or a four-byte length and the content for a
// text or blob; NULL is the type byte alone. The text "ab" takes 1 + 4 + 2 = 7 bytes. The lengths
// keep neighbouring columns apart, so "ab", "c" never equals "a", "bc", and the type byte keeps
// integer 5 distinct from real 5.0.
void append(std::string& buffer, sqlite3_stmt* row, int column)
{
    const int type = sqlite3_column_type(row, column);
    buffer += static_cast<char>(type);
    switch (type) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(row, column);
        buffer.append(reinterpret_cast<const char*>(&value), sizeof value);
        return;
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(row, column);
        buffer.append(reinterpret_cast<const char*>(&value), sizeof value);
        return;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The content is fetched before its size, since reading a text may convert it and change
        // the byte count.
        const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(row, column))
                                                : sqlite3_column_blob(row, column);
        const auto size = static_cast<std::uint32_t>(sqlite3_column_bytes(row, column));
        buffer.append(reinterpret_cast<const char*>(&size), sizeof size);
        // SQLite returns a null pointer for an empty blob, so there is nothing to append from.
        if (size > 0) {
            buffer.append(static_cast<const char*>(bytes), size);
        }
        return;
    }
    default:
        return;
    }
}

// Decodes the one value at `offset`, binds it and returns the offset of the next, so a caller must
// read the columns in the order `append` wrote them.
std::size_t bindAt(sqlite3_stmt* statement, int index, const std::string& encoded, std::size_t offset)
{
    const int type = static_cast<unsigned char>(encoded[offset++]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        char bytes[8];
        // Values lie at arbitrary offsets in the string, so they are copied out rather than read
        // through a cast pointer.
        std::memcpy(bytes, encoded.data() + offset, sizeof bytes);
        if (type == SQLITE_INTEGER) {
            sqlite3_int64 value = 0;
            std::memcpy(&value, bytes, sizeof value);
            sqlite3_bind_int64(statement, index, value);
        } else {
            double value = 0;
            std::memcpy(&value, bytes, sizeof value);
            sqlite3_bind_double(statement, index, value);
        }
        return offset + sizeof bytes;
    }
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        std::uint32_t size = 0;
        std::memcpy(&size, encoded.data() + offset, sizeof size);
        // The pointer is non-null even at size 0, so an empty text is bound as an empty text and
        // not as NULL.
        const char* bytes = encoded.data() + offset + sizeof size;
        if (type == SQLITE_TEXT) {
            sqlite3_bind_text(statement, index, bytes, static_cast<int>(size), SQLITE_STATIC);
        } else {
            sqlite3_bind_blob(statement, index, bytes, static_cast<int>(size), SQLITE_STATIC);
        }
        return offset + sizeof size + size;
    }
    sqlite3_bind_null(statement, index);
    return offset;
}

// Fills the placeholders from 1 upwards in list order, which must be the order in which they stand
// in the SQL.
void bindArguments(sqlite3_stmt* statement, const std::vector<SqlArgument>& arguments)
{
    int index = 0;
    for (const SqlArgument& argument : arguments) {
        ++index;
        if (const auto* number = std::get_if<std::int64_t>(&argument)) {
            sqlite3_bind_int64(statement, index, *number);
        } else {
            const std::string& text = std::get<std::string>(argument);
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
}

std::string columnName(const std::string& column)
{
    // The last " AS " is the one that counts, so a CAST inside the expression does no harm:
    // "m.lens AS lens" gives "lens". The 4 is the length of the separator.
    const std::size_t as = column.rfind(" AS ");
    return as == std::string::npos ? column : column.substr(as + 4);
}

// Builds a query over bound values instead of a stored table. For the single name "lens" and two
// rows the source is "(SELECT column1 AS i, column2 AS lens FROM (VALUES (?, ?), (?, ?))) m".
// SQLite names VALUES columns column1, column2 and so on; the alias `m` lets expressions written
// for the media table work unchanged.
std::string overBoundRows(const std::vector<std::string>& columnNames, const std::string& select, std::size_t batchRows)
{
    std::string names = "column1 AS i";
    std::string placeholders = "?";
    for (std::size_t i = 0; i < columnNames.size(); ++i) {
        // Numbering starts at 2 because column1 carries the combination's index.
        names += ", column" + DecimalText::format(static_cast<std::int64_t>(i + 2)) + " AS " + columnNames[i];
        placeholders += ", ?";
    }
    std::string values;
    for (std::size_t row = 0; row < batchRows; ++row) {
        values += (row == 0 ? "(" : ", (") + placeholders + ")";
    }
    return "SELECT m.i, " + select + "\nFROM (SELECT " + names + " FROM (VALUES " + values + ")) m";
}

// `index` is the last placeholder already used, and the new last one is returned. With 300
// combinations and `first` at 256, rows 0 to 43 carry combinations 256 to 299, and the other 212
// repeat combination 256 as filler. `first` must lie within the list.
int bindBatch(sqlite3_stmt* statement, int index, const std::vector<std::pair<std::string, std::int64_t>>& combinations,
    std::size_t first, std::size_t batchRows, std::size_t columnCount)
{
    for (std::size_t row = 0; row < batchRows; ++row) {
        const bool real = first + row < combinations.size();
        const std::string& encoded = combinations[real ? first + row : first].first;
        sqlite3_bind_int64(statement, ++index, real ? static_cast<sqlite3_int64>(first + row) : -1);
        std::size_t offset = 0;
        for (std::size_t column = 0; column < columnCount; ++column) {
            offset = bindAt(statement, ++index, encoded, offset);
        }
    }
    return index;
}

// Returns each distinct combination with its number of rows, in no particular order. `columns`
// must not be empty, since it forms the whole select list.
std::vector<std::pair<std::string, std::int64_t>> tally(
    DatabaseConnection& db, const std::vector<std::string>& columns, const WhereClause& where)
{
    std::string selected;
    for (const std::string& column : columns) {
        selected += (selected.empty() ? "" : ", ") + column;
    }
    RawStatement statement(db, "SELECT " + selected + "\nFROM media_item m\nWHERE " + where.joined());
    bindArguments(statement.get(), where.arguments);
    const int columnCount = static_cast<int>(columns.size());
    std::unordered_map<std::string, std::int64_t> counts;
    std::string buffer;
    std::string previous;
    std::int64_t* previousCount = nullptr;
    while (statement.step()) {
        buffer.clear();
        for (int column = 0; column < columnCount; ++column) {
            append(buffer, statement.get(), column);
        }
        // Items of one import tend to follow each other with the same camera and lens.
        if (previousCount == nullptr || buffer != previous) {
            // The pointer stays valid as the map grows, because rehashing an `unordered_map` does
            // not move its elements. A run of equal rows thus costs one lookup.
            previousCount = &counts[buffer];
            // The swap keeps the current key for the next comparison and reuses the old storage,
            // which is cleared at the top of the loop.
            previous.swap(buffer);
        }
        ++*previousCount;
    }
    return {counts.begin(), counts.end()};
}

// Calls `named` once per included combination with the result row and its item count. The row
// holds the combination's index, the key, the second value and the inclusion flag, in columns 0 to
// 3. When `named` returns false the work stops at once, though its earlier calls have already
// taken effect.
bool nameTallied(DatabaseConnection& db, const Dimension& dimension, const std::vector<std::string>& columns,
    const std::string& second, int secondUnknowns, const WhereClause& where, const NamedCombination& named)
{
    // Distinct raw combinations are named in batches of this many rows, padded to the full size so
    // that one prepared statement serves every batch.
    constexpr std::size_t batchRows = 256;
    const std::vector<std::pair<std::string, std::int64_t>> combinations = tally(db, columns, where);
    std::vector<std::string> names;
    for (const std::string& column : columns) {
        names.push_back(columnName(column));
    }
    // A condition that yields NULL falls to ELSE and excludes the combination, as it would in a
    // WHERE clause.
    const std::string included
        = dimension.inclusion ? "CASE WHEN (" + *dimension.inclusion + ") THEN 1 ELSE 0 END" : std::string("1");
    RawStatement statement(db,
        overBoundRows(names, "COALESCE(" + dimension.keyExpression + ", ?), " + second + ", " + included, batchRows));
    sqlite3_stmt* raw = statement.get();
    const std::string& unknown = dimension.unknownKey;
    // With 600 combinations the batches start at 0, 256 and 512.
    for (std::size_t first = 0; first < combinations.size(); first += batchRows) {
        // The unknown key's placeholders come first in the text, so they are numbered first.
        int index = 0;
        // Runs once for the key's own COALESCE and once more for each placeholder in `second`.
        // This is repeated per batch because the reset clears all bindings.
        for (int i = 0; i <= secondUnknowns; ++i) {
            sqlite3_bind_text(raw, ++index, unknown.data(), static_cast<int>(unknown.size()), SQLITE_STATIC);
        }
        // Padding rows come back under index -1 and are skipped below.
        bindBatch(raw, index, combinations, first, batchRows, columns.size());
        while (statement.step()) {
            const sqlite3_int64 i = sqlite3_column_int64(raw, 0);
            if (i < 0 || sqlite3_column_int(raw, 3) == 0) {
                continue;
            }
            if (!named(raw, combinations[static_cast<std::size_t>(i)].second)) {
                return false;
            }
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        statement.reset();
    }
    return true;
}

} // namespace corvel::RawValues
