#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tiles/TilePhotoCandidate.h"

namespace corvel {

/// Which photos a tile shows: up to three slots, one from each consecutive part of the source's
/// photos in capture-date order (early to recent), marked photos tried first. A pure function of
/// its inputs.
namespace TilePhotoChoice {

/// A source of uniformly distributed random 64-bit words.
using RandomWords = std::function<std::uint64_t()>;

inline constexpr int defaultEntriesPerSlot = 5;

/// The slots for `candidates`, each cut to `entriesPerSlot` entries; empty with fewer than two
/// candidates. With fewer than two dated candidates every candidate takes part in random order;
/// otherwise only the dated ones, in date order. Draws happen in a fixed order (the one shuffle of
/// undated lists, then per slot the marked and the unmarked shuffle), so a scripted `random` gives
/// a reproducible choice.
std::vector<TilePhotoSlot> choose(
    std::vector<TilePhotoCandidate> candidates, int entriesPerSlot, const RandomWords& random);

/// Words from the operating system's random source.
RandomWords systemRandom();

/// A number from 0 to `bound` − 1 (`bound` ≥ 1) by multiply-and-reject over `random`.
std::uint64_t boundedDraw(const RandomWords& random, std::uint64_t bound);

/// Forward Fisher–Yates over `random`; fewer than two elements draw nothing.
void shuffle(std::vector<TilePhotoCandidate>& list, const RandomWords& random);

} // namespace TilePhotoChoice

} // namespace corvel
