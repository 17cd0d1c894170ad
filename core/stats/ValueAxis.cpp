#include "stats/ValueAxis.h"

#include <limits>
#include <optional>

namespace corvel {
namespace {

constexpr std::int64_t kMaxValue = std::numeric_limits<std::int64_t>::max();

struct Candidate {
    std::int64_t top;
    std::int64_t step;
};

// A step qualifies when it divides the value into 3 to 5 intervals. Tops that do not fit in 64 bits
// (values near the integer limit) are passed over rather than overflowing.
std::optional<Candidate> candidateFor(std::int64_t value, std::int64_t step)
{
    const std::int64_t intervals = value / step + (value % step != 0 ? 1 : 0);
    if (intervals < 3 || intervals > 5 || step > kMaxValue / intervals) {
        return std::nullopt;
    }
    return Candidate{intervals * step, step};
}

bool beats(const Candidate& challenger, const std::optional<Candidate>& winner)
{
    if (!winner) {
        return true;
    }
    return challenger.top < winner->top || (challenger.top == winner->top && challenger.step > winner->step);
}

std::optional<Candidate> bestCandidate(std::int64_t largest)
{
    std::optional<Candidate> winner;
    for (std::int64_t decade = 1;; decade *= 10) {
        // 2.5 × decade is a whole number from the decade 10 on; 0 marks it absent below.
        const std::int64_t steps[] = {decade, 2 * decade, decade >= 10 ? decade / 2 * 5 : 0, 5 * decade};
        for (std::int64_t step : steps) {
            if (step == 0) {
                continue;
            }
            const std::optional<Candidate> candidate = candidateFor(largest, step);
            if (candidate && beats(*candidate, winner)) {
                winner = candidate;
            }
        }
        // largest < 10 × decade, written so that it cannot overflow.
        if (largest / 10 < decade) {
            return winner;
        }
    }
}

} // namespace

ValueAxis::ValueAxis(std::int64_t largest)
{
    if (largest < 4) {
        upper = largest < 2 ? 1 : largest;
        step = 1;
        return;
    }
    const std::optional<Candidate> winner = bestCandidate(largest);
    // Only values within a step of the 64-bit limit find no candidate: one interval still shows them.
    upper = winner ? winner->top : largest;
    step = winner ? winner->step : largest;
}

std::vector<std::int64_t> ValueAxis::ticks() const
{
    std::vector<std::int64_t> result;
    if (step <= 0 || upper < 0) {
        return result;
    }
    for (std::int64_t tick = 0;; tick += step) {
        result.push_back(tick);
        if (tick > upper - step) {
            break;
        }
    }
    return result;
}

void ValueAxis::hash(Hasher& hasher) const
{
    hasher.combine(upper);
    hasher.combine(step);
}

std::uint64_t ValueAxis::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
