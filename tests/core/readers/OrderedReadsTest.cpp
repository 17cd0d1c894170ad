/*
 * Checks that results computed on several threads are still handed out by index, by comparing each
 * next() with a direct call of the same function. An exception takes its index's place in that
 * order, and the results after it can still be read.
 */
#include "readers/OrderedReads.h"
#include "store/MediaItem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace corvel {
namespace {

std::optional<MediaItem> numbered(std::size_t index)
{
    // Indexes 3, 7, 11 and so on give no item, so an empty result must hold its place too.
    if (index % 4 == 3) {
        return std::nullopt;
    }
    // Early reads take longest, so that later ones finish first.
    std::this_thread::sleep_for(std::chrono::microseconds(index < 8 ? 2000 : 10));
    return MediaItem(std::to_string(index), MediaKind::photo);
}

TEST(OrderedReads, ResultsComeInIndexOrderWhateverTheThreads)
{
    for (const std::size_t threads : {0U, 1U, 2U, 8U}) {
        OrderedReads<std::optional<MediaItem>> reads(200, threads, numbered);
        for (std::size_t index = 0; index < 200; ++index) {
            EXPECT_EQ(reads.next(), numbered(index)) << threads << " threads, index " << index;
        }
    }
}

TEST(OrderedReads, AReadErrorComesOutInItsPlaceAndDroppingStopsTheWorkers)
{
    OrderedReads<std::optional<MediaItem>> reads(1000, 4, [](std::size_t index) {
        if (index == 5) {
            throw std::runtime_error("unreadable");
        }
        return numbered(index);
    });
    for (std::size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(reads.next(), numbered(index));
    }
    EXPECT_THROW(reads.next(), std::runtime_error);
    // 993 of the 1000 results are still untaken when reads is destroyed here.
    EXPECT_EQ(reads.next(), numbered(6));
}

} // namespace
} // namespace corvel
