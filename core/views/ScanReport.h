#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "readers/LightroomReadSummary.h"
#include "stats/GroupCount.h"

namespace corvel {

/// A diagnosis of how one Lightroom library is read and counted: the library read into a store of
/// its own in memory, its photos counted by eleven dimensions (twelve with a lens), how many photos
/// carry each of nine metadata fields, and how long it all took. Touches nothing of the
/// application's: the store lives and dies with the run, and the only files written are the
/// reader's catalogue copy in the working folder.
struct ScanReport {
    LightroomReadSummary summary;
    /// From the start of the run to the end of the last count, on the continuous clock.
    double scanSeconds = 0;
    /// The counted groups of each report dimension, in the dimension's own order, by group name
    /// ("byBrand", "focal35Buckets", "byFocalLengthForLens", …).
    std::map<std::string, std::vector<GroupCount>> groups;
    /// The number of photos carrying each field ("captureDate", "lens", "location", …).
    std::map<std::string, std::int64_t> coverage;

    /// Reads `library` (a `.lrlibrary` package) with its copy made in `workingFolder` and counts it;
    /// with a lens, focal lengths are also counted for photos of that lens. Runs on the calling
    /// thread; throws the first error of the store, the reader or a count.
    static ScanReport run(const std::filesystem::path& library, const std::filesystem::path& workingFolder,
        const std::optional<std::string>& lens = std::nullopt);

    /// The report as pretty-printed JSON with sorted keys: the summary's figures, the coverage,
    /// "withFocal35", "withLocation", "countries", "scanSeconds" to the millisecond, and one object
    /// of key → count per group.
    std::string jsonData() const;
};

} // namespace corvel
