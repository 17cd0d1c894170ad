#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Hasher.h"
#include "stats/ChartStyle.h"
#include "stats/Dimension.h"
#include "stats/Measure.h"

namespace corvel {

/// One of the eight statistics of the statistics screen: what it groups by, how it is drawn and
/// the words that name it.
struct Statistic {
    enum class BarDirection { horizontal, vertical };
    /// The glyph a list row draws before its key.
    enum class RowGlyph {
        none,
        device, ///< the kind of camera the key names, with its brand
        lens, ///< the lens shape the key's lens name suggests
        phoneLens, ///< one phone lens for every row
    };
    /// The family a chart colours a key with, so that one brand's rows share a hue.
    enum class ColourFamily {
        none,
        brand, ///< the key is the brand
        cameraBrand, ///< the brand the camera key starts with
        lensBrand, ///< the brand of the cameras the lens was used on
    };

    /// What the screens ask of a statistic, set once in the catalogue.
    struct Traits {
        RowGlyph rowGlyph = RowGlyph::none;
        ColourFamily colourFamily = ColourFamily::none;
        /// A chosen lens narrows its counts, so its screen offers the lens picker.
        bool narrowsByLens = false;
        /// Its keys are focal lengths, read against the key of focal lengths.
        bool hasFocalKey = false;
        /// Its bars stand in focal order, not by count.
        bool inFocalOrder = false;
        /// Only photos taken with a phone have a key.
        bool phonesOnly = false;
        /// Its keys come from the camera details that the Apple Photos header pass reads.
        bool needsCameraDetails = false;
        /// What a photo without a key lacks: "None of these photos records " + this + ".".
        std::string missingNoun = "a location";

        friend bool operator==(const Traits&, const Traits&) = default;
    };

    std::string id;
    int number = 0;
    std::string title;
    std::string headline;
    Dimension dimension;
    Measure measure;
    /// Never empty; the first is the default.
    std::vector<ChartStyle> charts;
    BarDirection barDirection = BarDirection::horizontal;
    std::string unknownLabel;
    std::string itemNoun;
    /// A time axis: early years fold into one row and missing years or months are filled.
    bool fillsYearGaps = false;
    Traits traits;

    /// The catalogue, in screen order.
    static const std::vector<Statistic>& all();
    /// The statistic of the catalogue with `id`; null for any other text.
    static const Statistic* byId(std::string_view id);

    /// The statistic a chosen lens narrows: the focal lengths.
    static const Statistic& narrowedByLens();

    ChartStyle defaultChart() const { return charts.front(); }
    /// A list row draws a glyph before its key, and "All other" rows name the item noun.
    bool hasRowGlyph() const { return traits.rowGlyph != RowGlyph::none; }
    /// Its keys are cameras: rows draw the camera's kind and name its brand.
    bool hasDevices() const { return traits.rowGlyph == RowGlyph::device; }
    /// Its keys are lens names: rows draw the lens's shape and name the brand it is used on.
    bool hasLensGlyphs() const { return traits.rowGlyph == RowGlyph::lens; }
    bool offersOverTime() const;
    /// The offered kinds in the fixed order pie, bar, over time.
    std::vector<ChartStyle> orderedCharts() const;
    /// The kind after `kind` in `orderedCharts()`, wrapping; a kind not offered counts as the last.
    /// Absent when fewer than two kinds are offered.
    std::optional<ChartStyle> nextChart(ChartStyle kind) const;
    /// The dimension to count: focal lengths are counted as 35 mm equivalents unless a lens is chosen.
    const Dimension& countedDimension(const std::optional<std::string>& lens) const;
    Statistic replacingDimension(Dimension replacement) const;
    /// The month form of a time statistic.
    Statistic byMonth() const;
    /// The text shown for a key of the statistic's dimension.
    std::string keyLabel(std::string_view key) const;

    friend bool operator==(const Statistic&, const Statistic&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::Statistic> {
    std::size_t operator()(const corvel::Statistic& statistic) const noexcept
    {
        corvel::Hasher hasher;
        hasher.combine(statistic.id);
        hasher.combine(statistic.number);
        hasher.combine(statistic.title);
        hasher.combine(statistic.headline);
        hasher.combine(statistic.dimension);
        hasher.combine(statistic.measure);
        for (corvel::ChartStyle style : statistic.charts) {
            hasher.combine(style);
        }
        hasher.combine(statistic.barDirection);
        hasher.combine(statistic.unknownLabel);
        hasher.combine(statistic.itemNoun);
        hasher.combine(statistic.fillsYearGaps);
        hasher.combine(statistic.traits.rowGlyph);
        hasher.combine(statistic.traits.colourFamily);
        hasher.combine(statistic.traits.narrowsByLens);
        hasher.combine(statistic.traits.hasFocalKey);
        hasher.combine(statistic.traits.inFocalOrder);
        hasher.combine(statistic.traits.phonesOnly);
        hasher.combine(statistic.traits.needsCameraDetails);
        hasher.combine(statistic.traits.missingNoun);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
