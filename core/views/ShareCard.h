#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "stats/ChartStyle.h"
#include "stats/DateRange.h"
#include "stats/MonthHistogram.h"
#include "stats/Split.h"
#include "stats/Statistic.h"
#include "stats/SummaryRow.h"

namespace corvel {

/// What the picture card of one statistic prints: its headline, one line of context, the lens it
/// is narrowed to and the rows it draws.
struct ShareCard {
    enum class Layout { standard, tallPanel };

    /// The first and last month the card names.
    using MonthSpan = std::pair<Month, Month>;

    /// What the card is made from, as the statistics screen shows it.
    struct Input {
        Statistic statistic;
        std::vector<SummaryRow> rows;
        std::vector<SummaryRow> chartRows;
        std::int64_t total = 0;
        std::optional<MonthSpan> span;
        bool hasCountedRange = false;
        bool isSample = false;
        bool isPartial = false;
        std::optional<std::string> lens;
        std::optional<Split> split;
        ChartStyle style = ChartStyle::bar;
    };

    std::string headline;
    std::string context; ///< "Sample library · 1,234 photos · 2019 – 2024 · Split by Lens"
    std::optional<std::string> lens;
    std::vector<SummaryRow> rows;
    std::vector<SummaryRow> chartRows;
    std::int64_t total = 0;
    Layout layout = Layout::standard;
    /// The keys of the list rows folded into the "Smaller items" row, in list order.
    std::vector<std::string> foldedKeys;

    /// The most list rows a card prints.
    static constexpr std::size_t printedRows = 7;

    explicit ShareCard(const Input& input);

    /// The list of a statistic other than years: up to seven rows as they are; from eight on the
    /// first six and one "Smaller items" row (the other-row key) summing the rest.
    static std::vector<SummaryRow> foldedRows(const std::vector<SummaryRow>& rows, std::int64_t total);
    /// The list of years: the six busiest, busiest first (equal counts in their given order), never
    /// the other row.
    static std::vector<SummaryRow> yearRows(const std::vector<SummaryRow>& rows);

    /// The months a card covers: the counted range's ends, open ends and no range filled from the
    /// histogram; absent when the histogram has no month with photos.
    static std::optional<MonthSpan> monthSpan(const std::optional<DateRange>& range, const MonthHistogram& histogram);

    /// The date part of the context: month labels for a counted range, else years.
    static std::string dateText(const MonthSpan& span, bool hasCountedRange);

    friend bool operator==(const ShareCard&, const ShareCard&) = default;
};

} // namespace corvel
