#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Hasher.h"
#include "stats/SplitCount.h"
#include "stats/StatisticSummary.h"

namespace corvel {

/// The table behind the over-time chart: one row per key of a statistic, one column per year or
/// month, a count and a heat level in every cell, and the texts the chart, the list and the share
/// card print or speak about a row or a cell.
struct OverTimeSummary {
    /// One year, month, or the column of earlier years.
    struct Column {
        std::string key; ///< a year text, a month text ("2024-05"), or `AxisTails::earlier`
        std::string label; ///< the time row's label
        std::string longLabel; ///< "JAN 2024" for a month; else the label

        /// "January 2024" for a month; else the long label.
        std::string spokenLabel() const;
        bool isEarlier() const;

        friend bool operator==(const Column&, const Column&) = default;
        void hash(Hasher& hasher) const;
    };

    /// One key of the statistic across the columns.
    struct Row {
        SummaryRow row; ///< the statistic's row, unchanged
        std::vector<std::int64_t> cells; ///< one count per column
        std::vector<int> levels; ///< one heat level 0…4 per column
        std::int64_t undated = 0; ///< the row's items without a time key
        std::optional<std::size_t> first; ///< first column with a positive count
        std::optional<std::size_t> last; ///< last column with a positive count
        std::optional<std::size_t> busiest; ///< first column holding the row's greatest count

        friend bool operator==(const Row&, const Row&) = default;
        void hash(Hasher& hasher) const;
    };

    struct Cell {
        std::size_t row = 0;
        std::size_t column = 0;
        std::int64_t count = 0;

        friend bool operator==(const Cell&, const Cell&) = default;
        void hash(Hasher& hasher) const;
    };

    /// The words about one row. The three optional texts are present together or not at all.
    struct SpanLine {
        std::string span; ///< "2015 – 2024", or "2019 only"
        std::optional<std::string> busiest; ///< long label of the busiest column
        std::optional<std::string> mostPhrase; ///< "most in 2019", "most before 2015"
        std::optional<std::string> busiestShort; ///< "2019", "before 2015"
        std::string spoken; ///< the whole line in words for speech

        /// From longest to shortest, for the space there is.
        std::vector<std::string> variants() const;
        std::string full() const;

        friend bool operator==(const SpanLine&, const SpanLine&) = default;
        void hash(Hasher& hasher) const;
    };

    /// What `assemble` takes per row: the summary row, its cells and its undated count.
    struct RowInput {
        SummaryRow row;
        std::vector<std::int64_t> cells;
        std::int64_t undated = 0;
    };

    static constexpr int topLevel = 4;

    std::vector<Column> columns;
    std::vector<Row> rows;
    std::optional<Cell> largest; ///< greatest cell outside the other row and the earlier column
    std::optional<std::int64_t> smallest;
    std::int64_t low = 0; ///< the count at heat level 1
    std::int64_t high = 0; ///< the count at heat level 4
    bool byMonth = false; ///< the columns are months

    /// Builds the table from the statistic's summary (its chart rows become the rows), the summary
    /// of the same items by year or month (its chart rows become the columns) and the key × time
    /// counts. Counts that fit no row or column are dropped.
    OverTimeSummary(
        const StatisticSummary& summary, const StatisticSummary& time, const std::vector<SplitCount>& counts);

    /// The common last step of building: extremes, heat levels and each row's used stretch.
    static OverTimeSummary assemble(std::vector<Column> columns, std::vector<RowInput> rows, bool byMonth);

    /// A copy with at most `n` columns, the first ones gathered into one earlier column.
    OverTimeSummary folded(int n) const;

    /// The first row whose summary row has `key`.
    std::optional<Row> row(std::string_view key) const;

    /// The summary's own row for the key of `row`, or the rest row: every row not among `shown`.
    Row rowOrRest(const SummaryRow& row, const std::vector<SummaryRow>& shown) const;

    /// "Most: 1,234 in 2019"; absent without a largest cell.
    std::optional<std::string> mostCaption(const std::string& locale = {}) const;

    /// The span of a row's used columns and its busiest one; absent for a row without positive cells.
    std::optional<SpanLine> spanLine(const Row& row) const;

    /// "2019 · 1,234 · 12%"; `column` must index both the columns and the row's cells.
    std::string cellCaption(const Row& row, std::size_t column, const std::string& locale = {}) const;

    /// "May 2021, 3 photos"; `column` as for `cellCaption`.
    std::string cellSpokenLabel(const Row& row, std::size_t column, const std::string& locale = {}) const;

    /// The undated items of every row, the other row included.
    std::int64_t undatedTotal() const;

    /// The heat level of one count between `low` (level 1) and `high` (level 4), on a log scale.
    static int level(std::int64_t count, std::int64_t low, std::int64_t high);

    friend bool operator==(const OverTimeSummary&, const OverTimeSummary&) = default;
    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;

private:
    OverTimeSummary() = default;
};

} // namespace corvel

template <> struct std::hash<corvel::OverTimeSummary> {
    std::size_t operator()(const corvel::OverTimeSummary& summary) const noexcept
    {
        return static_cast<std::size_t>(summary.hashValue());
    }
};
