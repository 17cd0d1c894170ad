#include "library/ScanFraction.h"

#include <algorithm>
#include <limits>

namespace corvel {

std::optional<ScanFraction> ScanFraction::of(std::int64_t itemsRead, std::optional<std::int64_t> expectedTotal)
{
    if (!expectedTotal || *expectedTotal < 1) {
        return std::nullopt;
    }
    return ScanFraction{itemsRead, *expectedTotal};
}

double ScanFraction::value() const
{
    if (total <= 0 || done >= total) {
        return 1;
    }
    if (done <= 0) {
        return 0;
    }
    return static_cast<double>(done) / static_cast<double>(total);
}

int ScanFraction::percent() const
{
    if (total <= 0 || done >= total) {
        return 100;
    }
    if (done <= 0) {
        return 0;
    }
    // done < total here, so the quotient lies below 100; the product fits unless done is huge, and
    // counts that large are far beyond what a double's 53 bits would get wrong by a whole percent.
    if (done > std::numeric_limits<std::int64_t>::max() / 100) {
        return static_cast<int>(static_cast<long double>(done) * 100 / static_cast<long double>(total));
    }
    return static_cast<int>(done * 100 / total);
}

QString progressValueText(const std::optional<ScanFraction>& fraction)
{
    if (!fraction) {
        return QStringLiteral("starting");
    }
    return QString::number(fraction->percent()) + QStringLiteral(" percent");
}

} // namespace corvel
