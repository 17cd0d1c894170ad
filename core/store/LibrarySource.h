#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>

#include "store/MediaItem.h"

namespace corvel {

/// Receives one item; may throw, which ends the scan with that same error.
using ItemSink = std::function<void(MediaItem)>;
/// Receives the number of items a reader expects to emit, once and before the first item.
using TotalCallback = std::function<void(std::int64_t)>;
/// Stands for emitting the item that the store already holds under this source item id, unchanged.
/// Returns false when the import holds no such item (or has had it already); the reader then reads
/// and emits the item itself.
using KeepCallback = std::function<bool(const std::string&)>;

/// A photo source reader: a plain value built for one scan. `kind` is the same for every value of
/// the reader; (kind, location) names one stored source. Scans run synchronously on the caller's
/// thread, emit each item through the sink, never test for cancellation themselves, and rethrow a
/// sink's or callback's error unchanged after releasing what they hold.
// clang-format off
template <typename Source>
concept LibrarySource = requires(Source& source, const Source& constSource, const ItemSink& sink,
                                 const TotalCallback& total) {
    typename Source::ScanSummary;
    { Source::kind } -> std::convertible_to<std::string>;
    { constSource.name() } -> std::convertible_to<std::string>;
    { constSource.location() } -> std::convertible_to<std::string>;
    { source.scan(sink) } -> std::same_as<typename Source::ScanSummary>;
    { source.scanReportingTotal(total, sink) } -> std::same_as<typename Source::ScanSummary>;
};

/// A reader that knows which stored items are unchanged without reading them back, and hands them
/// on by their id alone.
template <typename Source>
concept KeepingSource = LibrarySource<Source> && requires(Source& source, const TotalCallback& total,
                                                          const ItemSink& sink, const KeepCallback& keep) {
    { source.scanReportingTotal(total, sink, keep) } -> std::same_as<typename Source::ScanSummary>;
};
// clang-format on

} // namespace corvel
