#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "library/SourceState.h"
#include "store/SourceRecord.h"

namespace corvel {

class MediaStore;

/// The source rows and their photo and video counts, read together off the interface thread so
/// that the coordinator can apply them in one step.
struct StoreSnapshot {
    struct Counts {
        std::int64_t photos = 0;
        std::int64_t videos = 0;
    };

    /// Absent when the rows could not be read.
    std::optional<std::vector<SourceRecord>> rows;
    std::map<std::int64_t, Counts> counts;
    /// The Apple Photos photos by header state; absent when they could not be counted.
    std::optional<HeaderPass::Coverage> applePhotosCoverage;

    /// Reads every row and its counts; a failed count reads as 0, a failed row read as no rows.
    static StoreSnapshot read(MediaStore& store);

    /// The Apple Photos coverage of `sourceId`; absent when the store could not be read.
    static std::optional<HeaderPass::Coverage> coverageOf(MediaStore& store, std::int64_t sourceId);

    /// The first row of `kind`.
    std::optional<SourceRecord> firstOfKind(SourceKind kind) const;
    /// The row of `kind` at `location`.
    std::optional<SourceRecord> find(SourceKind kind, const std::string& location) const;
    Counts countsOf(std::int64_t sourceId) const;
};

} // namespace corvel
