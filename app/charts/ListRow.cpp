/*
 * Prepares what a list row shows beside its count. ListRow::make() takes over the summary row and
 * picks its glyph, device class or brand by the statistic's traits; rowSubtitle() later words the
 * line below from those fields. OverTimeLine::make() and SplitLine::make() turn levels and split
 * segments into colours and texts. They work from their arguments alone, so a changed hover or
 * palette means making the line again.
 */
#include "charts/ListRow.h"

#include <algorithm>

#include "appearance/Palette.h"
#include "charts/StatisticsTexts.h"
#include "vocabulary/CleanUp.h"

namespace corvel {

namespace {

ListRow::SplitText hoveredText(const SplitSummary::Segment& segment, const SummaryRow& row)
{
    return {std::nullopt, QString::fromStdString(segment.label),
        QStringLiteral("· ") + countText(segment.value) + QStringLiteral(" · ")
            + percentText(segment.value, row.value)};
}

// The prefix alone is not enough: a key that begins with "iPhone" but lacks the separator is not
// taken for a phone's lens.
bool isPhoneLens(const std::string& key)
{
    const bool phone = key.starts_with("iPhone") || key.starts_with("iPad");
    return phone && key.find(CleanUp::cameraKeySeparator) != std::string::npos;
}

ListRow::SplitText mostlyText(const SplitSummary::Mostly& mostly, const SummaryRow& row)
{
    if (!mostly.key) {
        // The bar holds one split value only: all of it, in the locale's percent form like the rest.
        return {std::nullopt, QString::fromStdString(mostly.label), QStringLiteral("· ") + percentText(1.0)};
    }
    return {QStringLiteral("Mostly"), QString::fromStdString(mostly.label),
        QStringLiteral("· ") + percentText(mostly.value, row.value)};
}

} // namespace

ListRow ListRow::make(const Statistic& statistic, SummaryRow summary)
{
    ListRow made;
    made.row = std::move(summary);
    // The row for everything else leaves before its key is read, so it gets neither a device class
    // nor a brand.
    if (statistic.hasRowGlyph() && made.row.isOther()) {
        made.glyph = Glyph::more;
        return made;
    }
    // Refers to the key inside `made`, since `summary` has been moved from by now.
    const std::string& key = made.row.key;
    switch (statistic.traits.rowGlyph) {
    case Statistic::RowGlyph::none:
        break;
    case Statistic::RowGlyph::device:
        made.deviceClass = DeviceClasses::classifyCameraKey(key);
        made.cameraBrand = CleanUp::splitCameraKey(key).first;
        break;
    case Statistic::RowGlyph::phoneLens:
        made.glyph = Glyph::phoneLens;
        break;
    case Statistic::RowGlyph::lens:
        made.glyph = Glyphs::lens(key, isPhoneLens(key)).value_or(Glyph::prime);
        break;
    }
    return made;
}

ListRow::OverTimeLine ListRow::OverTimeLine::make(
    const OverTimeSummary& summary, const OverTimeSummary::Row& row, const std::array<QColor, 4>& ramp)
{
    OverTimeLine line;
    for (const int level : row.levels) {
        // Levels 1 to 4 take ramp colours 0 to 3, and a level of 6 is held to 4. A level of 0 or
        // less still adds an empty cell, so later cells keep their places.
        line.cells.push_back(
            level <= 0 ? std::nullopt : std::optional(ramp[static_cast<std::size_t>(std::min(level, 4) - 1)]));
    }
    if (const auto span = summary.spanLine(row)) {
        for (const std::string& form : span->variants()) {
            line.forms.push_back(QString::fromStdString(form));
        }
    }
    return line;
}

// Segments passed in replace the row's own. The strip is built before the text is chosen, so
// hovering changes the words but not the colours. For the text, the hovered segment wins, then the
// `mostly` passed in, then the split's entry for this row; with none of them it stays as
// constructed.
ListRow::SplitLine ListRow::SplitLine::make(const SummaryRow& row, const SplitSummary& split,
    const std::map<std::string, QColor>& colors, const std::optional<SplitSummary::Segment>& hovered,
    const std::optional<std::vector<SplitSummary::Segment>>& segments,
    const std::optional<SplitSummary::Mostly>& mostly)
{
    SplitLine line;
    for (const SplitSummary::Segment& segment : segments ? *segments : split.rowSegments(row.key)) {
        if (segment.value <= 0) {
            continue;
        }
        // A series without a colour of its own is drawn in the text colour, so its share of the
        // strip is not lost.
        const auto color = colors.find(segment.series);
        line.strip.push_back({color != colors.end() ? color->second : Palette::text, segment.value});
    }
    if (hovered) {
        line.text = hoveredText(*hovered, row);
        return line;
    }
    if (mostly) {
        line.text = mostlyText(*mostly, row);
    } else if (const auto own = split.mostly.find(row.key); own != split.mostly.end()) {
        line.text = mostlyText(own->second, row);
    }
    return line;
}

// An absent result and an empty one differ: a device row with neither a brand nor a known class
// gives an empty string, while a statistic with nothing to say gives none.
std::optional<QString> rowSubtitle(const Statistic& statistic, const ListRow& row)
{
    if (row.row.isOther()) {
        if (!statistic.hasRowGlyph()) {
            return std::nullopt;
        }
        return QStringLiteral("All other ") + QString::fromStdString(statistic.itemNoun);
    }
    if (statistic.hasDevices()) {
        QStringList parts;
        if (row.cameraBrand) {
            parts << QString::fromStdString(*row.cameraBrand);
        }
        if (row.deviceClass && *row.deviceClass != DeviceClass::unknown) {
            const std::string_view label = DeviceClasses::label(*row.deviceClass);
            // The length is passed along because a string_view need not end in a null character.
            parts << QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
        }
        return parts.join(QStringLiteral(" · "));
    }
    if (statistic.hasLensGlyphs() && row.lensBrand) {
        return QStringLiteral("On ") + QString::fromStdString(*row.lensBrand) + QStringLiteral(" cameras");
    }
    return std::nullopt;
}

} // namespace corvel
