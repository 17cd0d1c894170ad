#pragma once

#include <cstdint>
#include <string>

#include "platform/Hasher.h"
#include "stats/AxisTails.h"

namespace corvel {

/// One row of a ranked list or a chart: a key, its label, its count and its share of the total.
struct SummaryRow {
    std::string key;
    std::string label;
    std::int64_t value = 0;
    /// `value` divided by the summary's total; 0 when the total is below 1.
    double share = 0;

    bool isOther() const { return key == AxisTails::other; }

    friend bool operator==(const SummaryRow&, const SummaryRow&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::SummaryRow> {
    std::size_t operator()(const corvel::SummaryRow& row) const noexcept
    {
        corvel::Hasher hasher;
        hasher.combine(row.key);
        hasher.combine(row.label);
        hasher.combine(row.value);
        hasher.combine(row.share);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
