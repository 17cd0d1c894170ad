#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Hasher.h"
#include "stats/Dimension.h"
#include "stats/Statistic.h"

namespace corvel {

/// The second dimension by which the bars of a statistic are divided ("Brands" by camera, lens,
/// country or focal range), with the names of its series.
struct Split {
    /// How the counts of each bar become series (see `SplitSeriesRules`).
    enum class Rule {
        sharedSeries, ///< one set of series for all bars, ranked over all bars together
        eachBarsOwn, ///< each bar ranks its own split values; the series are ranks
        ordered, ///< the series are the steps of an ordered split dimension
    };

    Dimension dimension; ///< the split dimension; its id is the split's id
    std::string name; ///< "Brand", "Camera", "Lens", "Country", "Focal range"
    std::string otherLabel; ///< "Other brands", …
    std::string unknownLabel; ///< "Unknown brand", …
    std::string noneHave; ///< "None of these photos has a camera brand", …
    Statistic labels; ///< the statistic whose key labels name the split's keys

    /// The five splits, in order: brand, camera, lensName, country, focalRange.
    static const std::vector<Split>& all();
    /// The noun phrase that ends `noneHave`, by split dimension id.
    static const std::map<std::string, std::string, std::less<>>& noneHaveNouns();
    /// The split dimension ids each statistic offers, by statistic id, in offered order.
    static const std::map<std::string, std::vector<std::string>, std::less<>>& offeredIds();
    /// The split dimension ids whose rule is always `ordered`.
    static const std::set<std::string, std::less<>>& orderedSplitIds();
    /// The split dimension ids whose rule is `eachBarsOwn`, by statistic id.
    static const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& eachBarsOwnSplits();

    /// The split with this dimension id ("focalRange"); none for an id without a split ("year").
    static std::optional<Split> byId(std::string_view id);

    /// The splits `statistic` offers, in order.
    static std::vector<Split> offeredBy(const Statistic& statistic);

    /// The rule by which `statistic` split by `split` forms its series.
    static Rule ruleFor(const Statistic& statistic, const Split& split);

    /// "Focal range, mm" for the focal-range split; none for the others, which show `name`.
    std::optional<std::string> titleWithUnit() const;

    /// The label of one split key; focal ranges lose their " mm", which the title carries.
    std::string keyLabel(std::string_view key) const;

    friend bool operator==(const Split&, const Split&) = default;
    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;
};

} // namespace corvel

template <> struct std::hash<corvel::Split> {
    std::size_t operator()(const corvel::Split& split) const noexcept
    {
        return static_cast<std::size_t>(split.hashValue());
    }
};
