/*
 * Keeps the items as columns of small codes and counts them in memory. Making a snapshot reads the
 * items, in several parts at once if the store allows it, merges the parts and then names the key
 * each code gives in each known dimension. A grouped count marks the slots (combinations of
 * source, kind and month) that pass the filter, collects the matching rows, tallies them by code
 * and only then turns codes into keys, so text is handled per distinct value and not per item.
 * `groupCounts` and `splitCounts` rely on `counts` having agreed first.
 */
#include "stats/StatisticsSnapshot.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <latch>
#include <limits>
#include <unordered_map>

#include "platform/DatabaseConnection.h"
#include "stats/RawValueCounter.h"
#include "store/MediaStore.h"

namespace corvel {

namespace {

using Column = SnapshotColumn;
using Input = SnapshotInput;
constexpr std::uint32_t none = SnapshotKeys::none;

// Pair tallies up to this many cells count in a plain array; larger ones in a hash map.
constexpr std::uint64_t denseCells = std::uint64_t{1} << 21;

// Ties a dimension to its code column; the entry's position in the table is also its index in
// `m_keys`.
struct Known {
    const Dimension& (*dimension)();
    Column column;
};

// Every built-in dimension with the code column that holds all the raw values it reads.
const std::array<Known, 15>& knownDimensions()
{
    // The constructor fills `m_keys` in this order. An entry whose column did not tell apart all
    // the values its dimension reads would give items with different keys the same code.
    static const std::array<Known, 15> known{{
        {&Dimension::rawMake, Column::camera},
        {&Dimension::rawModel, Column::camera},
        {&Dimension::lens, Column::lens},
        {&Dimension::year, Column::year},
        {&Dimension::month, Column::slot},
        {&Dimension::country, Column::country},
        {&Dimension::aperture, Column::aperture},
        {&Dimension::brand, Column::camera},
        {&Dimension::camera, Column::camera},
        {&Dimension::phoneCamera, Column::phone},
        {&Dimension::lensName, Column::lens},
        {&Dimension::focalRange, Column::focalCombo},
        {&Dimension::focalRangeFileOnly, Column::focal35},
        {&Dimension::focalLength, Column::focal},
        {&Dimension::focalLength35, Column::focalCombo},
    }};
    return known;
}

std::optional<std::size_t> knownIndex(const Dimension& dimension)
{
    const auto& known = knownDimensions();
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (known[i].dimension() == dimension) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t knownIndexOf(const Dimension& dimension)
{
    // The dimension must be in the table, as the result is dereferenced without a check.
    return *knownIndex(dimension);
}

// The year in local time as SQLite's strftime('%Y', 'now', 'localtime') writes it.
std::string currentYear()
{
    // Cuts the month off the key: 2024-07 without its last three characters is 2024.
    const std::string cap = monthKeyCap();
    return cap.substr(0, cap.size() - 3);
}

// Items per code of `column` among `rows`.
std::vector<std::int64_t> tallyCodes(
    const CodeColumn& column, std::size_t distinct, const std::vector<std::uint32_t>& rows)
{
    // `distinct` must be greater than every code in the column, because the codes index this
    // vector directly.
    std::vector<std::int64_t> counts(distinct, 0);
    column.visit([&](const auto& codes) {
        for (std::uint32_t row : rows) {
            ++counts[codes[row]];
        }
    });
    return counts;
}

struct PairCount {
    std::uint32_t first;
    std::uint32_t second; ///< `none` stays `none`
    std::int64_t items;
};

// Items per pair of keys among `rows`, each key found through its code column; rows whose first key
// is `none` are left out.
class PairTally {
public:
    // Each row of cells has one column more than there are second keys, for items without one. The
    // size decides the storage: 1,000 first and 2,000 second keys need 1,000 × 2,001 = 2,001,000
    // cells and fit the array, while 2,000 of each need 4,002,000 and go to the hash map.
    PairTally(const std::vector<std::uint32_t>& firstKeys, std::size_t firstCount,
        const std::vector<std::uint32_t>& secondKeys, std::size_t secondCount)
        : m_firstKeys(firstKeys)
        , m_secondKeys(secondKeys)
        , m_width(std::uint64_t{secondCount} + 1)
        , m_dense(firstCount * m_width <= denseCells)
    {
        if (m_dense) {
            m_cells.assign(firstCount * m_width, 0);
        }
    }

    // Meant to be called once per tally, since the cells are not cleared and a second call would
    // add to them. Pairs from the array come in cell order, those from the hash map in no fixed
    // order.
    std::vector<PairCount> count(
        const std::vector<std::uint32_t>& rows, const CodeColumn& firstColumn, const CodeColumn& secondColumn)
    {
        firstColumn.visit(
            [&](const auto& first) { secondColumn.visit([&](const auto& second) { add(rows, first, second); }); });
        std::vector<PairCount> pairs;
        const auto emit = [&](std::uint64_t cell, std::int64_t items) {
            const auto column = static_cast<std::uint32_t>(cell % m_width);
            const bool absent = column == m_width - 1;
            pairs.push_back({static_cast<std::uint32_t>(cell / m_width), absent ? none : column, items});
        };
        // Only one of the two stores is ever filled, so one of these loops has nothing to do.
        for (std::uint64_t cell = 0; cell < m_cells.size(); ++cell) {
            if (m_cells[cell] != 0) {
                emit(cell, m_cells[cell]);
            }
        }
        for (const auto& [cell, items] : m_sparse) {
            emit(cell, items);
        }
        return pairs;
    }

private:
    template <typename First, typename Second>
    void add(const std::vector<std::uint32_t>& rows, const First& first, const Second& second)
    {
        for (std::uint32_t row : rows) {
            const std::uint32_t key = m_firstKeys[first[row]];
            // Checked before the key is used, as `none` is a marker and would point far outside
            // the cells.
            if (key == none) {
                continue;
            }
            const std::uint32_t value = m_secondKeys[second[row]];
            // With 3 second keys the width is 4, so first key 2 without a second key goes to cell
            // 2 × 4 + 3 = 11. `count` reads it back as 11 / 4 = 2 and 11 % 4 = 3, the last column,
            // which becomes `none` again.
            const std::uint64_t cell = key * m_width + (value == none ? m_width - 1 : value);
            if (m_dense) {
                ++m_cells[cell];
            } else {
                ++m_sparse[cell];
            }
        }
    }

    // Held by reference, so the key lists must outlive the tally.
    const std::vector<std::uint32_t>& m_firstKeys;
    const std::vector<std::uint32_t>& m_secondKeys;
    // Declared before `m_dense`, whose initial value is computed from it.
    std::uint64_t m_width;
    bool m_dense;
    std::vector<std::int64_t> m_cells;
    std::unordered_map<std::uint64_t, std::int64_t> m_sparse;
};

// The middle ratio of the items counted per ratio, or the mean of the middle two, as SQL's sorted
// list of ratios gives it.
std::optional<double> median(std::vector<std::pair<double, std::int64_t>> ratios)
{
    std::sort(ratios.begin(), ratios.end());
    std::int64_t total = 0;
    for (const auto& [ratio, items] : ratios) {
        total += items;
    }
    // Leaving here for an empty list also keeps `at` from reading the last element of nothing.
    if (total == 0) {
        return std::nullopt;
    }
    // Finds the ratio at a position as if each were written out once per item. For 1.0 with 3
    // items and 1.5 with 2, position 2 is 1.0 and position 3 is 1.5.
    const auto at = [&](std::int64_t index) {
        for (const auto& [ratio, items] : ratios) {
            if (index < items) {
                return ratio;
            }
            index -= items;
        }
        return ratios.back().first;
    };
    // Five items take position 2 alone. Two items, 1.0 and 1.5, take positions 0 and 1 and give
    // 1.25.
    if (total % 2 == 1) {
        return at(total / 2);
    }
    return (at(total / 2 - 1) + at(total / 2)) / 2;
}

// The items are read in this many parts at once, each on a reader connection of its own.
constexpr int readParts = 4;

// What making a snapshot takes per item at most: the codes of the parts read and of the merged
// columns, in 32 bits where they do not fit in 16, with room for the dictionaries.
constexpr std::int64_t bytesPerItem = 96;

// What one part read, and later the merged whole. Only the first part fills `sources`.
struct ItemsRead {
    SnapshotColumns columns;
    std::vector<SourceRecord> sources;
};

// Counts a latch down once: when the part's read has begun, or when the part ends without.
class BeginSignal {
public:
    explicit BeginSignal(std::latch& latch) : m_latch(latch) { }
    // Runs also when the read throws, so that waiting on the latch cannot hang on a part that
    // never began.
    ~BeginSignal() { give(); }
    BeginSignal(const BeginSignal&) = delete;
    BeginSignal& operator=(const BeginSignal&) = delete;

    void give()
    {
        // The latch must not be counted below zero, so a second call does nothing.
        if (!m_given) {
            m_given = true;
            m_latch.count_down();
        }
    }

private:
    std::latch& m_latch;
    bool m_given = false;
};

std::optional<SnapshotColumns::IdRange> itemIds(DatabaseWriter& writer)
{
    return writer.read([](DatabaseConnection& db) -> std::optional<SnapshotColumns::IdRange> {
        const std::optional<std::int64_t> first = db.fetchInt("SELECT min(id) FROM media_item");
        const std::optional<std::int64_t> last = db.fetchInt("SELECT max(id) FROM media_item");
        // The smallest and largest id of an empty table are NULL, so there is no range to give.
        if (!first || !last) {
            return std::nullopt;
        }
        return SnapshotColumns::IdRange{*first, *last};
    });
}

// The ids of part `part` of `readParts`.
SnapshotColumns::IdRange partOf(const SnapshotColumns::IdRange& ids, int part)
{
    // Subtracting as unsigned numbers keeps the span from overflowing when the ids lie far apart.
    const std::uint64_t span = static_cast<std::uint64_t>(ids.second) - static_cast<std::uint64_t>(ids.first);
    // Both ends of a part are included. Ids 1 to 10 have span 9 and step 3, giving 1–3, 4–6, 7–9
    // and 10–10. With very few ids a later part starts past the last id and finds nothing.
    const std::uint64_t step = span / readParts + 1;
    const auto at = [&](std::uint64_t offset) { return static_cast<std::int64_t>(ids.first + offset); };
    const std::uint64_t begin = step * static_cast<std::uint64_t>(part);
    return {at(begin), part == readParts - 1 ? ids.second : at(begin + step - 1)};
}

// The items read in parts at once, or absent when the store reads one at a time, holds no item, or
// a write came between the reading of the span of ids and the last part's beginning (the parts would
// not all show the same items).
std::optional<ItemsRead> readInParts(DatabaseWriter& writer)
{
    if (writer.concurrentReads() < readParts) {
        return std::nullopt;
    }
    // Must be noted before the ids are read, so that a write between the two shows up in the later
    // comparison.
    const std::uint64_t before = writer.writeSequence();
    const std::optional<SnapshotColumns::IdRange> ids = itemIds(writer);
    if (!ids || before % 2 != 0) {
        return std::nullopt;
    }
    std::latch begun(readParts);
    // Declared after `begun` and so destroyed before it. A future from `std::async` waits for its
    // thread when destroyed, which keeps the latch alive for the parts even when an exception
    // leaves this function early.
    std::vector<std::future<ItemsRead>> parts;
    for (int part = 0; part < readParts; ++part) {
        // The range and the part number are copied, because the loop variable changes while the
        // threads run.
        parts.push_back(std::async(std::launch::async, [&writer, &begun, range = partOf(*ids, part), part] {
            // Created outside the store's read, so the latch is also counted down when that read
            // fails before reaching the items.
            BeginSignal signal(begun);
            return writer.read([&](DatabaseConnection& db) {
                ItemsRead read;
                if (part == 0) {
                    read.sources = MediaStore::fetchSources(db);
                }
                read.columns = SnapshotColumns::read(db, range, [&] { signal.give(); });
                return read;
            });
        }));
    }
    // The sequence is compared once all parts have begun and not when they end. This relies on a
    // part that has begun keeping the state it started with, so later writes do no harm.
    begun.wait();
    const bool oneState = writer.writeSequence() == before;
    ItemsRead merged;
    std::vector<SnapshotColumns> columns;
    // Collected in part order, which is id order. `get` passes on an error thrown in a part.
    for (std::future<ItemsRead>& part : parts) {
        ItemsRead read = part.get();
        columns.push_back(std::move(read.columns));
        if (!read.sources.empty()) {
            merged.sources = std::move(read.sources);
        }
    }
    // Parts that may show different states are dropped, and `make` then reads everything on one
    // connection.
    if (!oneState) {
        return std::nullopt;
    }
    merged.columns = SnapshotColumns::merge(std::move(columns));
    return merged;
}

} // namespace

// An upper estimate taken from the span of ids and not from a count, so gaps left by deleted items
// are included. Ids 1 to 1,000,000 give 1,000,000 × 96 = 96,000,000 bytes.
std::int64_t StatisticsSnapshot::memoryNeeded(const MediaStore& store)
{
    const std::optional<SnapshotColumns::IdRange> ids = itemIds(store.writer());
    if (!ids) {
        return 0;
    }
    // The span is capped so that adding one and multiplying by `bytesPerItem` still fits in 64
    // bits.
    const auto span = static_cast<std::int64_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(ids->second) - static_cast<std::uint64_t>(ids->first),
            std::numeric_limits<std::int64_t>::max() / bytesPerItem - 1));
    return (span + 1) * bytesPerItem;
}

std::shared_ptr<const StatisticsSnapshot> StatisticsSnapshot::read(DatabaseConnection& db)
{
    std::vector<SnapshotColumns> whole;
    whole.push_back(SnapshotColumns::read(db));
    // The single part goes through `merge` as well, so both ways of reading hand the constructor
    // merged columns.
    SnapshotColumns columns = SnapshotColumns::merge(std::move(whole));
    return std::shared_ptr<const StatisticsSnapshot>(
        new StatisticsSnapshot(std::move(columns), MediaStore::fetchSources(db), db));
}

std::shared_ptr<const StatisticsSnapshot> StatisticsSnapshot::make(const MediaStore& store)
{
    std::optional<ItemsRead> items = readInParts(store.writer());
    if (!items) {
        return store.writer().read([](DatabaseConnection& db) { return read(db); });
    }
    // The items are already in memory; the constructor still needs a connection to name keys and
    // ratios.
    return store.writer().read([&](DatabaseConnection& db) {
        return std::shared_ptr<const StatisticsSnapshot>(
            new StatisticsSnapshot(std::move(items->columns), std::move(items->sources), db));
    });
}

StatisticsSnapshot::StatisticsSnapshot(
    SnapshotColumns columns, std::vector<SourceRecord> sources, DatabaseConnection& db)
    : m_columns(std::move(columns))
    , m_sources(std::move(sources))
    , m_namedYear(db.fetchText("SELECT strftime('%Y', 'now', 'localtime')").value_or(""))
{
    // Comes before the lens check, which looks into `m_keys`. The year was noted earlier, so if it
    // turns while the keys are being named, `keysOf` refuses the year keys instead of using wrong
    // ones.
    for (const Known& known : knownDimensions()) {
        m_keys.push_back(SnapshotKeys::name(db, known.dimension(), m_columns, known.column));
    }
    // Set before `nameRatios`, which may still turn it off.
    m_lensesCounted
        = keysOf(knownIndexOf(Dimension::lensName())).textOnly && keysOf(knownIndexOf(Dimension::brand())).textOnly;
    // Items per slot, so that `monthHistogram` and `itemCount` can add up slots without visiting
    // the rows.
    m_slotRows.assign(m_columns.distinct(Column::slot), 0);
    m_columns.codes(Column::slot).visit([&](const auto& slots) {
        for (const auto slot : slots) {
            ++m_slotRows[slot];
        }
    });
    nameRatios(db);
}

void StatisticsSnapshot::nameRatios(DatabaseConnection& db)
{
    // Not-a-number marks a combination without a ratio and is what stays when the SQL gives NULL,
    // as it does for a focal length that is missing or not above zero.
    m_ratios.assign(m_columns.distinct(Column::focalCombo), std::numeric_limits<double>::quiet_NaN());
    const std::vector<std::string> names{"make_raw", "model_raw", "focal_length", "focal_length_35"};
    const std::string ratio = "CASE WHEN m.focal_length > 0 THEN corvel_focal35(m.make_raw, m.model_raw, "
                              "m.focal_length, m.focal_length_35) / m.focal_length END";
    // Works out the ratio once per distinct combination of the four values and not once per item.
    // A result of 75.0 for a focal length of 50 gives 1.5.
    evaluateCodes(db, m_columns, Column::focalCombo, names, ratio, {}, [&](std::uint32_t code, sqlite3_stmt* row) {
        const int type = sqlite3_column_type(row, 1);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            m_ratios[code] = sqlite3_column_double(row, 1);
        } else if (type != SQLITE_NULL) {
            // A ratio that is neither a number nor NULL cannot be kept as a double, so the lens
            // reads are left to SQL.
            m_lensesCounted = false;
        }
    });
}

std::size_t StatisticsSnapshot::memoryBytes() const
{
    // Uses capacities, since that is the memory the vectors really hold.
    std::size_t bytes
        = m_columns.memoryBytes() + m_slotRows.capacity() * sizeof(std::int64_t) + m_ratios.capacity() * sizeof(double);
    for (const SnapshotKeys& keys : m_keys) {
        bytes += keys.memoryBytes();
    }
    return bytes;
}

// Gives null when the dimension is not in the table, its keys are not text only, or the year keys
// have gone stale; `counts` then answers no and the reader turns to SQL.
const SnapshotKeys* StatisticsSnapshot::keysOf(const Dimension& dimension) const
{
    const std::optional<std::size_t> known = knownIndex(dimension);
    if (!known || !m_keys[*known].textOnly) {
        return nullptr;
    }
    // The year keys hold only for the year in which they were named.
    if (dimension == Dimension::year() && m_namedYear != currentYear()) {
        return nullptr;
    }
    return &m_keys[*known];
}

bool StatisticsSnapshot::counts(const Dimension& dimension, const Measure& measure, const FilterSet& filter) const
{
    // Only item counts can be answered, because the tallies add one per row.
    if (measure != Measure::itemCount() || keysOf(dimension) == nullptr) {
        return false;
    }
    // A lens filter compares lens names whatever the dimension is, so those names must be usable
    // too.
    return !filter.lens || keysOf(knownIndexOf(Dimension::lensName())).textOnly;
}

// Decides the filter once per slot. `kinds` and `dates` let a caller leave those conditions out;
// the sources always apply, and the lens is left to the caller because slots do not hold it.
std::vector<std::uint8_t> StatisticsSnapshot::slotPasses(const FilterSet& filter, bool kinds, bool dates) const
{
    std::vector<std::string_view> kindTexts;
    for (MediaKind kind : filter.mediaKinds) {
        kindTexts.push_back(rawValue(kind));
    }
    std::optional<DateRange::SqlClause> range;
    if (dates && filter.dateRange) {
        range = filter.dateRange->sqlClause();
    }
    // SQL compares a text column with texts by their bytes; NULLs and other values never match.
    const auto value = [&](std::uint32_t slot, Input input) {
        return m_columns.values(input).value(m_columns.inputCode(Column::slot, slot, input));
    };
    std::vector<std::uint8_t> passes(m_columns.distinct(Column::slot), 0);
    for (std::uint32_t slot = 0; slot < passes.size(); ++slot) {
        // Absent source ids let every source through, while a set that is present but empty lets
        // none through.
        if (filter.sourceIds) {
            const RawValue source = value(slot, Input::source);
            if (source.type != SQLITE_INTEGER || !filter.sourceIds->contains(source.integer)) {
                continue;
            }
        }
        const RawValue kind = value(slot, Input::kind);
        // With `kinds` set, an empty list of kinds passes no slot.
        if (kinds && (!kind.isText() || std::find(kindTexts.begin(), kindTexts.end(), kind.bytes) == kindTexts.end())) {
            continue;
        }
        const RawValue month = value(slot, Input::month);
        // Both bounds are included. An item without a month fails as soon as there is a range.
        if (range && (!month.isText() || month.bytes < range->lower || month.bytes > range->upper)) {
            continue;
        }
        passes[slot] = 1;
    }
    return passes;
}

std::vector<std::uint8_t> StatisticsSnapshot::lensPasses(const std::string& lens) const
{
    const SnapshotKeys& names = keysOf(knownIndexOf(Dimension::lensName()));
    std::vector<std::uint8_t> passes(names.value.size(), 0);
    for (std::size_t code = 0; code < passes.size(); ++code) {
        // Compares names and not codes, as several codes may share one name. The check for `none`
        // comes first because it is no index into the keys.
        passes[code] = names.value[code] != none && names.keys[names.value[code]] == lens;
    }
    return passes;
}

// Gives row numbers in ascending order. A null `lenses` means no lens condition, and testing that
// outside the loops spares a check per row.
std::vector<std::uint32_t> StatisticsSnapshot::selectedRows(
    const std::vector<std::uint8_t>& slots, const std::vector<std::uint8_t>* lenses) const
{
    std::vector<std::uint32_t> rows;
    rows.reserve(m_columns.rowCount());
    m_columns.codes(Column::slot).visit([&](const auto& slotCodes) {
        if (lenses == nullptr) {
            for (std::size_t row = 0; row < slotCodes.size(); ++row) {
                if (slots[slotCodes[row]] != 0) {
                    rows.push_back(static_cast<std::uint32_t>(row));
                }
            }
            return;
        }
        m_columns.codes(Column::lens).visit([&](const auto& lensCodes) {
            for (std::size_t row = 0; row < slotCodes.size(); ++row) {
                if (slots[slotCodes[row]] != 0 && (*lenses)[lensCodes[row]] != 0) {
                    rows.push_back(static_cast<std::uint32_t>(row));
                }
            }
        });
    });
    return rows;
}

// Applies the whole filter. The histogram, the item counts and the lens reads leave parts of it
// out and so call `slotPasses` themselves.
std::vector<std::uint32_t> StatisticsSnapshot::countedRows(const FilterSet& filter) const
{
    const std::vector<std::uint8_t> slots = slotPasses(filter, true, true);
    if (!filter.lens) {
        return selectedRows(slots, nullptr);
    }
    const std::vector<std::uint8_t> lenses = lensPasses(*filter.lens);
    return selectedRows(slots, &lenses);
}

std::vector<GroupCount> StatisticsSnapshot::groupCounts(const Dimension& dimension, const FilterSet& filter) const
{
    const std::size_t known = knownIndexOf(dimension);
    const Column column = knownDimensions()[known].column;
    const SnapshotKeys& keys = m_keys[known];
    const std::vector<std::int64_t> perCode
        = tallyCodes(m_columns.codes(column), m_columns.distinct(column), countedRows(filter));
    // Totals are gathered by key text, so codes with the same key add up: two codes of one camera
    // with 10 and 5 items give one group of 15.
    std::unordered_map<std::string, RawValueCounter::KeyTotal> totals;
    for (std::size_t code = 0; code < perCode.size(); ++code) {
        const std::uint32_t key = keys.groupKey[code];
        // Codes without a matching item are skipped so that no group of zero appears.
        if (perCode[code] == 0 || key == none) {
            continue;
        }
        RawValueCounter::KeyTotal& total = totals[keys.keys[key]];
        total.count += perCode[code];
        total.numeric = keys.numeric[key];
    }
    return RawValueCounter::ordered(dimension, std::move(totals));
}

std::vector<SplitCount> StatisticsSnapshot::splitCounts(
    const Dimension& bar, const Dimension& split, const FilterSet& filter) const
{
    const std::size_t barIndex = knownIndexOf(bar);
    const std::size_t splitIndex = knownIndexOf(split);
    const SnapshotKeys& barKeys = m_keys[barIndex];
    const SnapshotKeys& splitKeys = m_keys[splitIndex];
    // The bars use `groupKey` as `groupCounts` does, so the pieces of a bar add up to its group
    // count under the same filter. The split side uses `value`, where items without a key stay in
    // with an absent split key.
    PairTally tally(barKeys.groupKey, barKeys.keys.size(), splitKeys.value, splitKeys.keys.size());
    const std::vector<PairCount> pairs = tally.count(countedRows(filter),
        m_columns.codes(knownDimensions()[barIndex].column), m_columns.codes(knownDimensions()[splitIndex].column));
    std::vector<SplitCount> rows;
    rows.reserve(pairs.size());
    for (const PairCount& pair : pairs) {
        const std::string& key = barKeys.keys[pair.first];
        std::optional<std::string> splitKey;
        if (pair.second != none) {
            splitKey = splitKeys.keys[pair.second];
        }
        rows.push_back(SplitCount{key, std::move(splitKey), pair.items, key == bar.unknownKey});
    }
    return rows;
}

MonthHistogram StatisticsSnapshot::monthHistogram(const FilterSet& filter) const
{
    // The date range is left out, so months outside the chosen range are counted too. The lens is
    // not applied either.
    const std::vector<std::uint8_t> slots = slotPasses(filter, true, false);
    const std::string cap = monthKeyCap();
    std::map<Month, std::int64_t> counts;
    std::int64_t undated = 0;
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot] == 0) {
            continue;
        }
        const RawValue month
            = m_columns.values(Input::month).value(m_columns.inputCode(Column::slot, slot, Input::month));
        // As "CASE WHEN m.capture_month <= cap THEN m.capture_month END": texts up to the cap only.
        std::optional<Month> parsed;
        // A month after the cap, or one that does not parse, counts as undated and is not dropped.
        if (month.isText() && month.bytes <= cap) {
            parsed = Month::parse(std::string(month.bytes));
        }
        if (parsed) {
            // Adds up because slots differing in source or kind can share a month: 40 and 2 items
            // make 42.
            counts[*parsed] += m_slotRows[slot];
        } else {
            undated += m_slotRows[slot];
        }
    }
    return MonthHistogram::fromCounts(std::move(counts), undated);
}

std::int64_t StatisticsSnapshot::itemCount(std::int64_t sourceId, MediaKind kind) const
{
    FilterSet filter{std::set<std::int64_t>{sourceId}, {kind}, std::nullopt, std::nullopt};
    // A source the snapshot does not hold passes no slot and gives 0.
    const std::vector<std::uint8_t> slots = slotPasses(filter, true, false);
    std::int64_t items = 0;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        items += slots[slot] != 0 ? m_slotRows[slot] : 0;
    }
    return items;
}

std::map<std::string, std::string> StatisticsSnapshot::lensBrands(const FilterSet& filter) const
{
    const SnapshotKeys& lenses = keysOf(knownIndexOf(Dimension::lensName()));
    const SnapshotKeys& brands = keysOf(knownIndexOf(Dimension::brand()));
    // Counts items per lens name and brand; items without a lens name are left out by the tally.
    // The filter's kinds and lens are not applied.
    PairTally tally(lenses.value, lenses.keys.size(), brands.value, brands.keys.size());
    const std::vector<PairCount> pairs = tally.count(selectedRows(slotPasses(filter, false, true), nullptr),
        m_columns.codes(Column::lens), m_columns.codes(Column::camera));
    // Per lens the brand with the most items, equal counts going to the brand first in byte order.
    std::map<std::string, std::pair<std::int64_t, std::string>> best;
    for (const PairCount& pair : pairs) {
        // Items without a brand have no say in which brand a lens gets.
        if (pair.second == none) {
            continue;
        }
        const std::string& brand = brands.keys[pair.second];
        auto [entry, added] = best.try_emplace(lenses.keys[pair.first], pair.items, brand);
        auto& [items, chosen] = entry->second;
        // With 5 items each, brand A wins over brand B whichever pair comes first. This matters
        // because the tally may give its pairs in no fixed order.
        if (!added && (pair.items > items || (pair.items == items && brand < chosen))) {
            items = pair.items;
            chosen = brand;
        }
    }
    std::map<std::string, std::string> result;
    for (auto& [lens, choice] : best) {
        result.emplace(lens, std::move(choice.second));
    }
    return result;
}

std::optional<double> StatisticsSnapshot::lensCropFactor(const std::string& lens, const FilterSet& filter) const
{
    // The lens comes from the argument; the filter's own lens and kinds are not applied.
    const std::vector<std::uint8_t> lenses = lensPasses(lens);
    const std::vector<std::int64_t> perCombination = tallyCodes(m_columns.codes(Column::focalCombo),
        m_columns.distinct(Column::focalCombo), selectedRows(slotPasses(filter, false, true), &lenses));
    std::vector<std::pair<double, std::int64_t>> ratios;
    for (std::size_t code = 0; code < perCombination.size(); ++code) {
        // Combinations without a ratio are left out; a not-a-number among them would also upset
        // the sorting in `median`. If none remain, the result is absent.
        if (perCombination[code] != 0 && !std::isnan(m_ratios[code])) {
            ratios.emplace_back(m_ratios[code], perCombination[code]);
        }
    }
    return median(std::move(ratios));
}

} // namespace corvel
