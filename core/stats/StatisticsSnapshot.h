#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stats/Dimension.h"
#include "stats/FilterSet.h"
#include "stats/GroupCount.h"
#include "stats/Measure.h"
#include "stats/MonthHistogram.h"
#include "stats/SnapshotColumns.h"
#include "stats/SnapshotKeys.h"
#include "stats/SplitCount.h"
#include "store/SourceRecord.h"

namespace corvel {

class DatabaseConnection;
class MediaStore;

/// A read-only copy, in memory, of what the statistics count about every stored item: its source,
/// kind and capture month, and the raw values behind each built-in dimension, each column reduced to
/// small codes. It answers the group, split, histogram and lens queries of `Statistics` from its
/// rows with exactly their results: every distinct raw value is named once, when the snapshot is
/// made, by the dimension's own SQL. Read-only once made, so any number of threads may count at once.
class StatisticsSnapshot {
public:
    /// Reads every item once, inside a read the caller holds on `db`. Throws the database error, or
    /// `std::length_error` when a column holds more distinct values than the snapshot can number.
    static std::shared_ptr<const StatisticsSnapshot> read(DatabaseConnection& db);
    /// The same from the store. Where the store reads on several connections at once, the items are
    /// read in parts on threads of their own, all of one committed state of the store; when a write
    /// comes between the parts' beginnings they are read again in one.
    static std::shared_ptr<const StatisticsSnapshot> make(const MediaStore& store);

    /// At most the memory that making a snapshot of `store` takes, judged by the span of its item ids
    /// without reading the items.
    static std::int64_t memoryNeeded(const MediaStore& store);

    /// The number of item rows copied.
    std::size_t itemCount() const { return m_columns.rowCount(); }
    /// The memory the snapshot holds.
    std::size_t memoryBytes() const;
    /// The source rows as they were when the items were read, ordered by id.
    const std::vector<SourceRecord>& sources() const { return m_sources; }

    /// Whether the snapshot counts `dimension` by `measure` under `filter`: a built-in dimension
    /// whose keys are all texts, the item count, and a lens filter only when cleaned lens names are
    /// texts. Anything else is for SQL.
    bool counts(const Dimension& dimension, const Measure& measure, const FilterSet& filter) const;
    /// The rows of the group-count query, before a `fixed` ordering is applied; `counts` holds.
    std::vector<GroupCount> groupCounts(const Dimension& dimension, const FilterSet& filter) const;
    /// The rows of the split-count query, in no particular order; `counts` holds for both.
    std::vector<SplitCount> splitCounts(const Dimension& bar, const Dimension& split, const FilterSet& filter) const;
    /// The items per month of the sources and kinds of `filter`.
    MonthHistogram monthHistogram(const FilterSet& filter) const;
    /// The items of one source and kind.
    std::int64_t itemCount(std::int64_t sourceId, MediaKind kind) const;

    /// Whether lens brands and crop factors are counted here: cleaned lens names and brands are
    /// texts and the focal-length ratios numbers.
    bool countsLenses() const { return m_lensesCounted; }
    /// The most frequent brand of every cleaned lens name, under the sources and date range.
    std::map<std::string, std::string> lensBrands(const FilterSet& filter) const;
    /// The median ratio of 35 mm equivalent to file focal length of one cleaned lens.
    std::optional<double> lensCropFactor(const std::string& lens, const FilterSet& filter) const;

private:
    struct Passes;

    StatisticsSnapshot(SnapshotColumns columns, std::vector<SourceRecord> sources, DatabaseConnection& db);
    void nameRatios(DatabaseConnection& db);
    const SnapshotKeys* keysOf(const Dimension& dimension) const;
    const SnapshotKeys& keysOf(std::size_t known) const { return m_keys[known]; }
    std::vector<std::uint8_t> slotPasses(const FilterSet& filter, bool kinds, bool dates) const;
    std::vector<std::uint8_t> lensPasses(const std::string& lens) const;
    std::vector<std::uint32_t> selectedRows(
        const std::vector<std::uint8_t>& slots, const std::vector<std::uint8_t>* lenses) const;
    std::vector<std::uint32_t> countedRows(const FilterSet& filter) const;

    SnapshotColumns m_columns;
    std::vector<SourceRecord> m_sources;
    std::string m_namedYear; ///< the current year when the year keys were named
    std::vector<SnapshotKeys> m_keys; ///< per built-in dimension, in the order of its table
    std::vector<std::int64_t> m_slotRows; ///< the rows of each slot
    std::vector<double> m_ratios; ///< per focal combination: 35 mm over file focal length, or NaN
    bool m_lensesCounted = true;
};

} // namespace corvel
