#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace corvel {

/// How far some work is, kept as counts so that its percentage comes from integer arithmetic
/// (29 of 100 reads 29, where 0.29 × 100 would truncate to 28).
struct ScanFraction {
    std::int64_t done = 0;
    /// A total of 0 or less counts as complete.
    std::int64_t total = 1;

    /// The fraction of an import's progress: absent without a total of at least 1.
    static std::optional<ScanFraction> of(std::int64_t itemsRead, std::optional<std::int64_t> expectedTotal);

    /// Done over total, from 0 to 1 (more done than the total gives 1).
    double value() const;
    /// The whole percentage, rounded down, from 0 to 100.
    int percent() const;

    friend bool operator==(const ScanFraction&, const ScanFraction&) = default;
};

/// What assistive technology reads as a progress bar's value: "starting" without a fraction, else
/// the whole percentage, "42 percent".
QString progressValueText(const std::optional<ScanFraction>& fraction);

} // namespace corvel
