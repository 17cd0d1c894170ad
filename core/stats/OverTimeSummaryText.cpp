/*
 * Turns the numbers of an over-time table into the texts shown or spoken about a row or a cell,
 * and hashes the table. Row texts start in `spanLine`, which reads the stretch indexes stored in
 * the row and fills a `SpanLine`; its `variants` then joins those parts into shorter and shorter
 * lines. Cell texts look up the column and the row's count by the same index, so a row must belong
 * to this table. The hash functions nest from table to column, row and cell, feeding one shared
 * `Hasher` in a fixed field order.
 */
#include "stats/OverTimeSummary.h"

#include "stats/NumberText.h"

namespace corvel {
namespace {

constexpr std::string_view dotSeparator = " \u00B7 ";
constexpr std::string_view dashSeparator = " \u2013 ";

} // namespace

std::optional<std::string> OverTimeSummary::mostCaption(const std::string& locale) const
{
    if (!largest) {
        return std::nullopt;
    }
    return "Most: " + NumberText::count(largest->count, locale) + " in " + columns.at(largest->column).longLabel;
}

std::optional<OverTimeSummary::SpanLine> OverTimeSummary::spanLine(const Row& row) const
{
    // The three indexes are absent for a row without a positive count, which then has no span to
    // describe.
    if (!row.first || !row.last || !row.busiest) {
        return std::nullopt;
    }
    const Column& first = columns.at(*row.first);
    const Column& last = columns.at(*row.last);
    // With a single used column the busiest one is that same column, so the optional texts stay
    // absent and `variants` offers just the span, such as "2019 only".
    if (*row.first == *row.last) {
        return SpanLine{first.longLabel + " only", {}, {}, {}, first.spokenLabel() + " only"};
    }
    const Column& busiest = columns.at(*row.busiest);
    SpanLine line;
    line.span = first.longLabel;
    line.span += dashSeparator;
    line.span += last.longLabel;
    line.busiest = busiest.longLabel;
    std::string spokenEnding;
    if (busiest.isEarlier()) {
        // The earlier column has no name of its own: it is named by the column after it.
        const Column& after = columns.size() >= 2 ? columns[1] : busiest;
        line.busiestShort = "before " + after.longLabel;
        line.mostPhrase = "most " + *line.busiestShort;
        spokenEnding = "before " + after.spokenLabel();
    } else {
        line.busiestShort = busiest.longLabel;
        line.mostPhrase = "most in " + busiest.longLabel;
        spokenEnding = "in " + busiest.spokenLabel();
    }
    // For months from January to March 2024 with the peak in February, `span` is "JAN 2024 – MAR
    // 2024", while this line says "January 2024 to March 2024, most in February 2024".
    line.spoken = first.spokenLabel() + " to " + last.spokenLabel() + ", most " + spokenEnding;
    return line;
}

std::vector<std::string> OverTimeSummary::SpanLine::variants() const
{
    // For 2015 to 2024 with the peak in 2019 the result is "2015 – 2024 · most in 2019", "2015 –
    // 2024 · 2019" and "2015 – 2024". Without a busiest text the span is the one variant, so the
    // list is never empty and `full` can take its front.
    if (!mostPhrase || !busiestShort) {
        return {span};
    }
    std::string withPhrase = span;
    withPhrase += dotSeparator;
    withPhrase += *mostPhrase;
    std::string withName = span;
    withName += dotSeparator;
    withName += *busiestShort;
    return {withPhrase, withName, span};
}

std::string OverTimeSummary::SpanLine::full() const
{
    return variants().front();
}

std::string OverTimeSummary::cellCaption(const Row& row, std::size_t column, const std::string& locale) const
{
    std::string caption = columns.at(column).longLabel;
    caption += dotSeparator;
    const std::int64_t count = row.cells.at(column);
    // An empty cell ends here and shows no percentage.
    if (count <= 0) {
        return caption + "0";
    }
    // The share is of the row's own value, not of the column or the table: 30 items in a row of
    // 250 give 0.12. A row value of zero gives a share of 0 instead of a division by zero.
    const double share = row.row.value > 0 ? static_cast<double>(count) / static_cast<double>(row.row.value) : 0.0;
    caption += NumberText::count(count, locale);
    caption += dotSeparator;
    caption += NumberText::percent(share, locale);
    return caption;
}

std::string OverTimeSummary::cellSpokenLabel(const Row& row, std::size_t column, const std::string& locale) const
{
    const std::string spoken = columns.at(column).spokenLabel();
    const std::int64_t count = row.cells.at(column);
    if (count == 0) {
        return spoken + ", no photos";
    }
    if (count == 1) {
        return spoken + ", 1 photo";
    }
    return spoken + ", " + NumberText::count(count, locale) + " photos";
}

void OverTimeSummary::Column::hash(Hasher& hasher) const
{
    hasher.combine(key);
    hasher.combine(label);
    hasher.combine(longLabel);
}

void OverTimeSummary::Row::hash(Hasher& hasher) const
{
    hasher.combine(static_cast<std::uint64_t>(std::hash<SummaryRow>{}(row)));
    // The length goes in before the counts, so the hasher can tell where the cells end and the
    // levels begin.
    hasher.combine(static_cast<std::uint64_t>(cells.size()));
    for (std::int64_t count : cells) {
        hasher.combine(count);
    }
    for (int level : levels) {
        hasher.combine(static_cast<std::int64_t>(level));
    }
    hasher.combine(undated);
    for (const std::optional<std::size_t>& index : {first, last, busiest}) {
        hasher.combineOptional(index ? std::optional<std::uint64_t>(*index) : std::nullopt);
    }
}

void OverTimeSummary::Cell::hash(Hasher& hasher) const
{
    hasher.combine(static_cast<std::uint64_t>(row));
    hasher.combine(static_cast<std::uint64_t>(column));
    hasher.combine(count);
}

void OverTimeSummary::SpanLine::hash(Hasher& hasher) const
{
    hasher.combine(span);
    hasher.combineOptional(busiest);
    hasher.combineOptional(mostPhrase);
    hasher.combineOptional(busiestShort);
    hasher.combine(spoken);
}

void OverTimeSummary::hash(Hasher& hasher) const
{
    hasher.combine(static_cast<std::uint64_t>(columns.size()));
    for (const Column& column : columns) {
        column.hash(hasher);
    }
    hasher.combine(static_cast<std::uint64_t>(rows.size()));
    for (const Row& row : rows) {
        row.hash(hasher);
    }
    // Presence is hashed first, so an absent cell differs from a present one at row 0, column 0
    // with count 0.
    hasher.combine(largest.has_value());
    if (largest) {
        largest->hash(hasher);
    }
    hasher.combineOptional(smallest);
    hasher.combine(low);
    hasher.combine(high);
    hasher.combine(byMonth);
}

std::uint64_t OverTimeSummary::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
