/*
 * Orders the candidates, cuts them into consecutive parts and makes a slot from each, with marked
 * and unmarked photos shuffled apart. All randomness in a choice passes from the given word source
 * through boundedDraw into shuffle, so adding, removing or moving a shuffle changes the outcome
 * for the same words.
 */
#include "tiles/TilePhotoChoice.h"

#include <algorithm>
#include <random>
#include <tuple>

#include "store/CaptureMonth.h"

namespace corvel::TilePhotoChoice {

namespace {

constexpr std::size_t fewestCandidates = 2;
constexpr std::size_t fewestDated = 2;
constexpr std::size_t mostSlots = 3;

// The full product of two 64-bit words; GCC and Clang provide the type as an extension.
__extension__ using Wide = unsigned __int128;

// A date text from which captureMonth gets no month counts as undated. choose dereferences the
// date of whatever passes, so this must be false when the date is absent.
bool isDated(const TilePhotoCandidate& candidate)
{
    return captureMonth(candidate.captureDate).has_value();
}

TilePhotoSlot slotOf(std::vector<TilePhotoCandidate>::const_iterator first,
    std::vector<TilePhotoCandidate>::const_iterator last, std::size_t entries, const RandomWords& random)
{
    TilePhotoSlot marked;
    TilePhotoSlot unmarked;
    for (auto it = first; it != last; ++it) {
        (it->isMarked ? marked : unmarked).push_back(*it);
    }
    // Both groups are shuffled before the cut, so the draws do not depend on the entry limit. With
    // 2 marked, 6 unmarked and a limit of 5, the slot holds both marked photos and then three
    // unmarked ones.
    shuffle(marked, random);
    shuffle(unmarked, random);
    marked.insert(marked.end(), unmarked.begin(), unmarked.end());
    if (marked.size() > entries) {
        marked.resize(entries);
    }
    return marked;
}

} // namespace

std::uint64_t boundedDraw(const RandomWords& random, std::uint64_t bound)
{
    // 2^64 mod bound, without 128-bit division.
    const std::uint64_t threshold = (0 - bound) % bound;
    // The high word of the product is the result, and the low word shows whether to draw again.
    // Without the rejection some results would come from more words than others unless the bound
    // divides 2^64. For a bound of 3 the threshold is 1, so just the word 0 is redrawn.
    for (;;) {
        const Wide product = static_cast<Wide>(random()) * bound;
        if (static_cast<std::uint64_t>(product) >= threshold) {
            return static_cast<std::uint64_t>(product >> 64);
        }
    }
}

void shuffle(std::vector<TilePhotoCandidate>& list, const RandomWords& random)
{
    if (list.size() < 2) {
        return;
    }
    // The last element has nothing left to swap with, so the bound passed on is at least 2.
    for (std::size_t j = 0; j + 1 < list.size(); ++j) {
        const std::uint64_t r = boundedDraw(random, list.size() - j);
        std::swap(list[j], list[j + static_cast<std::size_t>(r)]);
    }
}

std::vector<TilePhotoSlot> choose(
    std::vector<TilePhotoCandidate> candidates, int entriesPerSlot, const RandomWords& random)
{
    if (candidates.size() < fewestCandidates) {
        return {};
    }
    std::vector<TilePhotoCandidate> dated;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(dated), isDated);
    std::vector<TilePhotoCandidate> list;
    if (dated.size() < fewestDated) {
        list = std::move(candidates);
        // Sorting by id before the shuffle keeps the order in which candidates arrived from
        // affecting the result when their ids are distinct.
        std::stable_sort(
            list.begin(), list.end(), [](const auto& a, const auto& b) { return a.sourceItemId < b.sourceItemId; });
        shuffle(list, random);
    } else {
        list = std::move(dated);
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return std::tie(*a.captureDate, a.sourceItemId) < std::tie(*b.captureDate, b.sourceItemId);
        });
    }
    const std::size_t n = list.size();
    const std::size_t k = std::min(n, mostSlots);
    // A negative limit becomes 0, which still gives the slots, each of them empty.
    const auto entries = static_cast<std::size_t>(std::max(entriesPerSlot, 0));
    std::vector<TilePhotoSlot> slots;
    for (std::size_t i = 0; i < k; ++i) {
        // Seven photos in three slots are cut at 0, 2, 4 and 7, giving parts of 2, 2 and 3. Since
        // k is at most n, no part is empty.
        const auto first = list.cbegin() + static_cast<std::ptrdiff_t>(i * n / k);
        const auto last = list.cbegin() + static_cast<std::ptrdiff_t>((i + 1) * n / k);
        slots.push_back(slotOf(first, last, entries, random));
    }
    return slots;
}

RandomWords systemRandom()
{
    return [] {
        // Each thread has its own device, so concurrent callers share none. One call gives 32
        // bits, hence two for a word.
        thread_local std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) | device();
    };
}

} // namespace corvel::TilePhotoChoice
