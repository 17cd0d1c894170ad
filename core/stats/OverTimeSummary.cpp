/*
 * Builds a table of counts, rows by time columns, with a heat level for each cell. The constructor
 * sorts split counts into cells, trims empty columns at both ends and hands the result to
 * `assemble`, which finds the scale and fills in the levels. `folded` merges the oldest columns
 * and goes through `assemble` again, so its scale is worked out afresh. `rowOrRest` sums rows on
 * request but keeps the table's scale, so its levels compare with those of the stored rows.
 */
#include "stats/OverTimeSummary.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "stats/AxisTails.h"
#include "stats/Month.h"

namespace corvel {
namespace {

using Cells = std::vector<std::int64_t>;

// Heat levels on a log scale between low and high; `logSpan` is ln(high ÷ low), computed once per
// table rather than per cell.
int levelWithSpan(std::int64_t count, std::int64_t low, std::int64_t high, double logSpan)
{
    if (count <= 0) {
        return 0;
    }
    // No usable span: with low equal to high, any positive count takes the top level, and the
    // division by `logSpan` below is never reached with 0.
    if (low <= 0 || low >= high) {
        return OverTimeSummary::topLevel;
    }
    const double ratio = static_cast<double>(count) / static_cast<double>(low);
    // With low 10 and high 160, each doubling is one step: 10 gives level 1, 20 gives 2, 40 gives
    // 3. The small addend keeps a count that sits exactly on a step from rounding down to the
    // level below.
    const double x = std::floor(std::log(ratio) * 4 / logSpan + 1e-9);
    // Counts outside low to high do occur, as the scale leaves out some cells, so both ends are
    // clamped.
    return static_cast<int>(std::clamp(x + 1, 1.0, static_cast<double>(OverTimeSummary::topLevel)));
}

double logSpanOf(std::int64_t low, std::int64_t high)
{
    // The same condition as in `levelWithSpan`, which returns before using this 0.
    if (low <= 0 || low >= high) {
        return 0;
    }
    return std::log(static_cast<double>(high) / static_cast<double>(low));
}

std::vector<int> levelsOf(const Cells& cells, std::int64_t low, std::int64_t high, double logSpan)
{
    std::vector<int> levels;
    levels.reserve(cells.size());
    for (std::int64_t count : cells) {
        levels.push_back(levelWithSpan(count, low, high, logSpan));
    }
    return levels;
}

// first, last and busiest of a row's cells.
void markStretch(OverTimeSummary::Row& row)
{
    std::int64_t greatest = 0;
    for (std::size_t index = 0; index < row.cells.size(); ++index) {
        const std::int64_t count = row.cells[index];
        if (count <= 0) {
            continue;
        }
        if (!row.first) {
            row.first = index;
        }
        row.last = index;
        // A strict comparison, so the earliest of equally busy columns is kept.
        if (count > greatest) {
            greatest = count;
            row.busiest = index;
        }
    }
}

OverTimeSummary::Column columnOf(const SummaryRow& timeRow)
{
    const std::optional<Month> month = Month::parse(timeRow.key);
    // A key that is not a month, such as a year or a tail, uses its label for both texts.
    return OverTimeSummary::Column{timeRow.key, timeRow.label, month ? month->shortLabel() : timeRow.label};
}

// Keeps the columns from the first through the last one with a positive count in any row.
void trimColumns(std::vector<OverTimeSummary::Column>& columns, std::vector<OverTimeSummary::RowInput>& rows)
{
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // Needs every row to be as wide as the columns.
        const bool used = std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.cells[index] > 0; });
        if (used) {
            first = first.value_or(index);
            last = index;
        }
    }
    const std::size_t begin = first.value_or(0);
    // Empty columns in the middle stay: totals of 0, 3, 0, 2, 0 keep indexes 1 to 3. With no
    // positive count at all, every column goes.
    const std::size_t end = first ? last + 1 : 0;
    columns = std::vector<OverTimeSummary::Column>(
        columns.begin() + static_cast<std::ptrdiff_t>(begin), columns.begin() + static_cast<std::ptrdiff_t>(end));
    for (OverTimeSummary::RowInput& row : rows) {
        row.cells = Cells(row.cells.begin() + static_cast<std::ptrdiff_t>(begin),
            row.cells.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

} // namespace

OverTimeSummary::OverTimeSummary(
    const StatisticSummary& summary, const StatisticSummary& time, const std::vector<SplitCount>& counts)
{
    std::vector<Column> builtColumns;
    std::unordered_map<std::string, std::size_t> columnIndex;
    std::optional<std::size_t> earlierIndex;
    for (const SummaryRow& timeRow : time.chartRows) {
        // The index is the column's position before trimming, so cells must be filled first and
        // trimmed afterwards.
        columnIndex.emplace(timeRow.key, builtColumns.size());
        if (timeRow.key == AxisTails::earlier) {
            earlierIndex = builtColumns.size();
        }
        builtColumns.push_back(columnOf(timeRow));
    }

    std::unordered_set<std::string> rowKeys;
    for (const SummaryRow& chartRow : summary.chartRows) {
        rowKeys.insert(chartRow.key);
    }
    const bool hasOther = rowKeys.contains(std::string(AxisTails::other));

    const std::string other(AxisTails::other);
    std::unordered_map<std::string, Cells> cellsByKey;
    std::unordered_map<std::string, std::int64_t> undatedByKey;
    for (const SplitCount& count : counts) {
        if (count.isUnknown) {
            continue;
        }
        const bool ownRow = rowKeys.contains(count.key);
        // A count whose key has no row of its own goes to the other row, and is left out if the
        // summary has none.
        if (!ownRow && !hasOther) {
            continue;
        }
        const std::string& key = ownRow ? count.key : other;
        // Without a split key there is no column to put the count in, so it is kept beside the
        // cells.
        if (!count.splitKey) {
            undatedByKey[key] += count.value;
            continue;
        }
        const auto found = columnIndex.find(*count.splitKey);
        // A time key without a column of its own falls into the earlier column if there is one;
        // otherwise the count is dropped.
        const std::optional<std::size_t> column
            = found != columnIndex.end() ? std::optional<std::size_t>(found->second) : earlierIndex;
        if (!column) {
            continue;
        }
        auto [cells, inserted] = cellsByKey.try_emplace(key, Cells(builtColumns.size(), 0));
        // Adds rather than assigns, since several keys can land in the same row and column.
        cells->second[*column] += count.value;
    }

    // Decided before trimming, which may remove the very columns that show it.
    const bool monthColumns = std::any_of(builtColumns.begin(), builtColumns.end(),
        [](const Column& column) { return Month::parse(column.key).has_value(); });
    std::vector<RowInput> inputs;
    inputs.reserve(summary.chartRows.size());
    // Walks the chart rows rather than the maps, so the order of the summary is kept and a row
    // without counts still gets its zeros.
    for (const SummaryRow& chartRow : summary.chartRows) {
        const auto cells = cellsByKey.find(chartRow.key);
        const auto undated = undatedByKey.find(chartRow.key);
        inputs.push_back(RowInput{chartRow, cells != cellsByKey.end() ? cells->second : Cells(builtColumns.size(), 0),
            undated != undatedByKey.end() ? undated->second : 0});
    }
    trimColumns(builtColumns, inputs);
    *this = assemble(std::move(builtColumns), std::move(inputs), monthColumns);
}

// Works in two passes, because a level depends on the least and greatest counts of the whole
// table. The column indexes in `largest` refer to the columns passed in.
OverTimeSummary OverTimeSummary::assemble(std::vector<Column> columns, std::vector<RowInput> rows, bool byMonth)
{
    OverTimeSummary result;
    result.columns = std::move(columns);
    result.byMonth = byMonth;

    std::int64_t leastAnywhere = 0;
    std::int64_t greatestAnywhere = 0;
    for (std::size_t rowIndex = 0; rowIndex < rows.size(); ++rowIndex) {
        const bool otherRow = rows[rowIndex].row.key == AxisTails::other;
        const Cells& cells = rows[rowIndex].cells;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::int64_t count = cells[column];
            if (count <= 0) {
                continue;
            }
            leastAnywhere = leastAnywhere == 0 ? count : std::min(leastAnywhere, count);
            greatestAnywhere = std::max(greatestAnywhere, count);
            // The other row and the earlier column gather many groups or months, and their sums
            // would stretch the scale. With own cells of 2 to 50 and an other cell of 400, the
            // scale stays 2 to 50 and the 400 is clamped to the top level.
            if (otherRow || result.columns[column].isEarlier()) {
                continue;
            }
            // On a tie the first cell wins, by row and then by column.
            if (!result.largest || count > result.largest->count) {
                result.largest = Cell{rowIndex, column, count};
            }
            result.smallest = result.smallest ? std::min(*result.smallest, count) : count;
        }
    }
    // If only the other row or the earlier column holds counts, the scale falls back to those.
    result.low = result.smallest.value_or(leastAnywhere);
    result.high = result.largest ? result.largest->count : greatestAnywhere;

    const double logSpan = logSpanOf(result.low, result.high);
    result.rows.reserve(rows.size());
    for (RowInput& input : rows) {
        Row row{std::move(input.row), std::move(input.cells), {}, input.undated, {}, {}, {}};
        row.levels = levelsOf(row.cells, result.low, result.high, logSpan);
        markStretch(row);
        result.rows.push_back(std::move(row));
    }
    return result;
}

// Leaves `n` columns, counting the merged one. Below 2 or at the present width or more, it returns
// an unchanged copy.
OverTimeSummary OverTimeSummary::folded(int n) const
{
    if (n < 2 || static_cast<std::size_t>(n) >= columns.size()) {
        return *this;
    }
    // Twelve columns folded to 5 merge the first 8 into one and keep the last 4.
    const std::size_t merged = columns.size() - static_cast<std::size_t>(n) + 1;
    std::vector<Column> foldedColumns;
    // An existing earlier column is among those merged, so its key and labels carry over.
    foldedColumns.push_back(
        columns.front().isEarlier() ? columns.front() : Column{std::string(AxisTails::earlier), "Earlier", "Earlier"});
    foldedColumns.insert(foldedColumns.end(), columns.begin() + static_cast<std::ptrdiff_t>(merged), columns.end());

    std::vector<RowInput> inputs;
    inputs.reserve(rows.size());
    for (const Row& row : rows) {
        Cells cells{0};
        for (std::size_t index = 0; index < merged; ++index) {
            cells.front() += row.cells[index];
        }
        cells.insert(cells.end(), row.cells.begin() + static_cast<std::ptrdiff_t>(merged), row.cells.end());
        inputs.push_back(RowInput{row.row, std::move(cells), row.undated});
    }
    // The merged column counts as earlier and so drops out of the scale, which can shift the
    // levels of the columns that remain.
    return assemble(std::move(foldedColumns), std::move(inputs), byMonth);
}

std::optional<OverTimeSummary::Row> OverTimeSummary::row(std::string_view key) const
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.row.key == key; });
    if (found == rows.end()) {
        return std::nullopt;
    }
    return *found;
}

// Returns the stored row for a key that has one. Otherwise, and whenever the other row is asked
// for, it sums the rows that are not in `shown`.
OverTimeSummary::Row OverTimeSummary::rowOrRest(
    const SummaryRow& summaryRow, const std::vector<SummaryRow>& shown) const
{
    if (summaryRow.key != AxisTails::other) {
        if (std::optional<Row> own = row(summaryRow.key)) {
            return *own;
        }
    }
    std::unordered_set<std::string> shownKeys;
    for (const SummaryRow& shownRow : shown) {
        // The other key is left out of the set so that a stored other row is added to the rest:
        // with rows A, B, C and other, and A, B and other shown, the rest is C plus other.
        if (shownRow.key != AxisTails::other) {
            shownKeys.insert(shownRow.key);
        }
    }
    Row rest{summaryRow, Cells(columns.size(), 0), {}, 0, {}, {}, {}};
    for (const Row& candidate : rows) {
        if (shownKeys.contains(candidate.row.key)) {
            continue;
        }
        for (std::size_t index = 0; index < rest.cells.size() && index < candidate.cells.size(); ++index) {
            rest.cells[index] += candidate.cells[index];
        }
        rest.undated += candidate.undated;
    }
    rest.levels = levelsOf(rest.cells, low, high, logSpanOf(low, high));
    // Has to follow the summing, since it reads the finished cells.
    markStretch(rest);
    return rest;
}

// Covers the counts that reached a row; those the constructor skipped are not in it.
std::int64_t OverTimeSummary::undatedTotal() const
{
    std::int64_t total = 0;
    for (const Row& row : rows) {
        total += row.undated;
    }
    return total;
}

// Computes the span on each call; the table's own levels reuse one span for all cells.
int OverTimeSummary::level(std::int64_t count, std::int64_t low, std::int64_t high)
{
    return levelWithSpan(count, low, high, logSpanOf(low, high));
}

bool OverTimeSummary::Column::isEarlier() const
{
    return key == AxisTails::earlier;
}

std::string OverTimeSummary::Column::spokenLabel() const
{
    const std::optional<Month> month = Month::parse(key);
    return month ? month->longLabel() : longLabel;
}

} // namespace corvel
