/*
 * Divides a column's height among a headline, a notes block, whole rows and a readout, working
 * from heights measured beforehand. Both the size query and the placement go through one measuring
 * step, which settles the notes first, then the headline, and leaves the rows what remains. That
 * order matters, because each step subtracts what the earlier ones took.
 */
#include "statistics/ListColumnLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvel {

namespace {

/// The difference rows may exceed the room by and still count as fitting.
constexpr double tolerance = 0.5;

// Room turns negative once the sections outgrow the height; it becomes 0 here so that no section
// is offered a negative height.
double atLeastZero(double value)
{
    return std::isnan(value) ? 0 : std::max(0.0, value);
}

/// The height of the whole rows that fit into `available`, walking forwards or from the end.
double fittingRows(const std::vector<double>& rows, double available, bool atEnd)
{
    const double total = std::accumulate(rows.begin(), rows.end(), 0.0);
    // Rows of 30, 30 and 30 in a room of 89.6 count as fitting, and the full 90 is returned.
    if (total <= available + tolerance) {
        return total;
    }
    double taken = 0;
    bool any = false;
    auto take = [&](double row) {
        // With the same rows and a room of 70, two are taken: the third would make 90, over 70.5.
        if (taken + row > available + tolerance) {
            return false;
        }
        taken += row;
        any = true;
        return true;
    };
    if (atEnd) {
        for (auto row = rows.rbegin(); row != rows.rend() && take(*row); ++row) { }
    } else {
        for (auto row = rows.begin(); row != rows.end() && take(*row); ++row) { }
    }
    // When not even the first row tried fits, the area takes the whole room instead of collapsing
    // to 0.
    return any ? taken : available;
}

} // namespace

ListColumnLayout::Heights ListColumnLayout::measure(std::optional<double> height, const Sections& sections) const
{
    Heights heights;
    const double idealNotes = sections.notes(std::nullopt);
    heights.notes = idealNotes;
    heights.readout = sections.readout;
    const double total = std::accumulate(sections.rows.begin(), sections.rows.end(), 0.0);
    if (!height) {
        heights.headline = sections.headline(std::nullopt);
        heights.rows = total;
        return heights;
    }
    const auto reserved
        = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, minimumRows)), sections.rows.size());
    // The reserve sums leading rows even when `atEnd` is set, and a negative `minimumRows`
    // reserves nothing.
    const double reserve
        = std::accumulate(sections.rows.begin(), sections.rows.begin() + static_cast<std::ptrdiff_t>(reserved), 0.0);
    const double gaps = spacing * (idealNotes > 0 ? 3 : 2);
    const double smallestHeadline = sections.headline(0.0);
    if (idealNotes > 0) {
        // Take a height of 400, a readout of 20, gaps of 30, a reserve of 120 and a smallest
        // headline of 40: the notes are offered 190.
        heights.notes = sections.notes(atLeastZero(*height - heights.readout - gaps - reserve - smallestHeadline));
    }
    const double rest = atLeastZero(*height - heights.notes - heights.readout - gaps);
    // Continuing that case, notes of 50 leave a rest of 300, so the headline is offered 180; if it
    // takes 150, the rows get 150.
    heights.headline = sections.headline(atLeastZero(rest - reserve));
    const double available = atLeastZero(rest - heights.headline);
    heights.rows = fittingRows(sections.rows, available, atEnd);
    return heights;
}

QSizeF ListColumnLayout::size(
    std::optional<double> width, std::optional<double> height, const std::function<Sections(double)>& sectionsAt) const
{
    const double w = width.value_or(defaultWidth);
    // An infinite or NaN height is treated like an absent one and leads to the ideal height.
    if (height && std::isfinite(*height)) {
        return {w, *height};
    }
    const Heights heights = measure(std::nullopt, sectionsAt(w));
    const double gaps = spacing * (heights.notes > 0 ? 3 : 2);
    return {w, heights.headline + heights.notes + heights.rows + heights.readout + gaps};
}

ListColumnLayout::Places ListColumnLayout::place(const QRectF& bounds, const Sections& sections) const
{
    const Heights heights = measure(bounds.height(), sections);
    Places places;
    double y = bounds.top();
    places.headline = QRectF(bounds.left(), y, bounds.width(), heights.headline);
    y += heights.headline + spacing;
    places.notes = QRectF(bounds.left(), y, bounds.width(), heights.notes);
    // Empty notes add neither height nor gap, so the rows then start where the notes would have.
    if (heights.notes > 0) {
        y += heights.notes + spacing;
    }
    places.rows = QRectF(bounds.left(), y, bounds.width(), heights.rows);
    places.readout = QRectF(bounds.left(), y + heights.rows + spacing, bounds.width(), heights.readout);
    return places;
}

} // namespace corvel
