/*
 * Reduces an item to one 64-bit number for use in hashed containers. `hash` feeds the scalar
 * fields, then the three lists, then the attributes into a hasher the caller supplies, and
 * `hashValue` wraps that with a hasher of its own.
 */
#include "store/MediaItem.h"

namespace corvel {

namespace {

void combineList(Hasher& hasher, const std::vector<std::string>& list)
{
    // The length marks where a list ends: albums a, b with no keywords would otherwise feed the
    // same entries as album a with keyword b.
    hasher.combine(static_cast<std::uint64_t>(list.size()));
    for (const std::string& entry : list) {
        hasher.combine(entry);
    }
}

// Each pair is hashed on its own from a seed taken from the outer hasher, and the pair hashes are
// combined by exclusive or, so the result does not depend on the order of the pairs.
void combineAttributes(Hasher& hasher, const std::map<std::string, AttributeValue>& attributes)
{
    const std::uint64_t seed = hasher.finalize();
    std::uint64_t combined = 0;
    for (const auto& [key, value] : attributes) {
        Hasher pair(seed);
        pair.combine(key);
        value.hash(pair);
        // Map keys are unique, so no pair occurs twice and cancels itself out. An empty map leaves
        // 0, which is still combined.
        combined ^= pair.finalize();
    }
    hasher.combine(combined);
}

} // namespace

// Covers the same fields as `operator==`; a field added to the item belongs here too.
void MediaItem::hash(Hasher& hasher) const
{
    hasher.combine(sourceItemId);
    hasher.combine(rawValue(kind));
    hasher.combineOptional(captureDate);
    hasher.combineOptional(makeRaw);
    hasher.combineOptional(modelRaw);
    hasher.combineOptional(lens);
    hasher.combineOptional(focalLength);
    hasher.combineOptional(focalLength35);
    hasher.combineOptional(aperture);
    hasher.combineOptional(exposureTime);
    hasher.combineOptional(iso);
    hasher.combineOptional(flashFired);
    hasher.combineOptional(latitude);
    hasher.combineOptional(longitude);
    hasher.combineOptional(countryCode);
    hasher.combineOptional(countryName);
    hasher.combineOptional(state);
    hasher.combineOptional(city);
    hasher.combineOptional(width);
    hasher.combineOptional(height);
    hasher.combineOptional(orientation);
    hasher.combineOptional(fileName);
    hasher.combineOptional(fileFormat);
    hasher.combineOptional(fileSize);
    hasher.combineOptional(duration);
    hasher.combineOptional(frameRate);
    hasher.combineOptional(rating);
    hasher.combineOptional(pickFlag);
    hasher.combineOptional(isEdited);
    combineList(hasher, albums);
    combineList(hasher, keywords);
    combineList(hasher, people);
    combineAttributes(hasher, attributes);
}

// Results can be compared only between calls with the same seed.
std::uint64_t MediaItem::hashValue(std::uint64_t seed) const
{
    Hasher hasher(seed);
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
