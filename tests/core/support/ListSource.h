#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/LibrarySource.h"
#include "store/MediaItem.h"

namespace corvel::test {

/// The error a test reader throws on purpose.
struct ReaderFailure : std::runtime_error {
    ReaderFailure() : std::runtime_error("reader failed") { }
};

/// A reader over a fixed list of items, for import tests: it can announce another total than it
/// emits, fail after a number of items, or call back before each item.
struct ListSource {
    using ScanSummary = int;
    static constexpr const char* kind = "folder";

    std::string sourceName = "Trips";
    std::string sourceLocation = "/photos/Trips";
    std::vector<MediaItem> items;
    std::optional<std::int64_t> total;
    std::optional<std::size_t> failAfter;
    std::function<void(std::size_t)> beforeItem;

    std::string name() const { return sourceName; }
    std::string location() const { return sourceLocation; }

    int scan(const ItemSink& sink)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (failAfter && i == *failAfter) {
                throw ReaderFailure();
            }
            if (beforeItem) {
                beforeItem(i);
            }
            sink(items[i]);
        }
        if (failAfter && *failAfter >= items.size()) {
            throw ReaderFailure();
        }
        return static_cast<int>(items.size());
    }

    int scanReportingTotal(const TotalCallback& totalCallback, const ItemSink& sink)
    {
        if (total) {
            totalCallback(*total);
        }
        return scan(sink);
    }
};

/// `count` plain photos with ids prefix0, prefix1, … and one album each.
inline std::vector<MediaItem> numberedItems(
    std::size_t count, const std::string& prefix = "item-", const std::string& album = "Trip")
{
    std::vector<MediaItem> result;
    for (std::size_t i = 0; i < count; ++i) {
        MediaItem item(prefix + std::to_string(i), MediaKind::photo);
        item.lens = "old lens";
        item.albums = {album};
        item.keywords = {"k"};
        result.push_back(std::move(item));
    }
    return result;
}

} // namespace corvel::test
