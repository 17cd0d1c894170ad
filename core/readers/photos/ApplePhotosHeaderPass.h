#pragma once

#include <cstdint>
#include <functional>

#include "readers/photos/ApplePhotosHeader.h"
#include "readers/photos/PhotoItemStore.h"
#include "readers/photos/PhotoLibrary.h"

namespace corvel {

class DatabaseConnection;
class MediaStore;

/// Reads the file headers of pending Apple Photos photos in chunks and writes each chunk back, so
/// that camera details fill in while it runs and an interrupted run loses at most one chunk.
namespace ApplePhotosHeaderPass {

inline constexpr std::size_t chunkSize = 200;

/// How far one run has come.
struct Progress {
    std::int64_t done = 0; // pending items handled so far
    std::int64_t total = 0; // pending items found at the start
    std::int64_t notLocal = 0; // items whose original was only in iCloud
    std::int64_t failed = 0; // items whose header was not obtained

    friend bool operator==(const Progress&, const Progress&) = default;
};

/// A source's photos counted by header state.
struct Coverage {
    std::int64_t read = 0;
    std::int64_t pending = 0; // no state, or a value that is none of the four states
    std::int64_t notLocal = 0;
    std::int64_t failed = 0;
    std::int64_t fromLibrary = 0;

    static constexpr double lowShare = 0.5;

    std::int64_t total() const { return read + pending + notLocal + failed + fromLibrary; }
    std::int64_t withCameraDetails() const { return read + fromLibrary; }
    /// The share with camera details; 1 for a source without photos.
    double fraction() const;
    /// `fraction` as a whole percent, rounded down; 100 for a source without photos.
    std::int64_t percent() const;
    /// Whether iCloud keeps more than half of the photos from having camera details.
    bool isLow() const;
    bool canAddICloudDetails(bool hasLibraryFile, bool isReading) const;

    friend bool operator==(const Coverage&, const Coverage&) = default;
};

using ProgressCallback = std::function<void(const Progress&)>;

/// One run over the source's pending photos. Throws the store's errors; a chunk written before an
/// error stays written.
Progress run(PhotoItemStore& store, std::int64_t sourceId, const HeadersFunction& headers,
    const IsCancelled& isCancelled, const ProgressCallback& progress, const CountryFill& fillCountry);

/// `run` on the store, with the shared country lookup.
Progress run(MediaStore& store, std::int64_t sourceId, const HeadersFunction& headers, const IsCancelled& isCancelled,
    const ProgressCallback& progress);

/// The source's coverage in one read of the store.
Coverage coverage(MediaStore& store, std::int64_t sourceId);
/// The coverage on a connection the caller holds.
Coverage coverageQuery(DatabaseConnection& db, std::int64_t sourceId);
/// What the next run would pick up: pending plus not local.
std::int64_t remainingCount(MediaStore& store, std::int64_t sourceId);

} // namespace ApplePhotosHeaderPass

} // namespace corvel
