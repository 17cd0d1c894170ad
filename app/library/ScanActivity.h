#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QString>

#include "library/ScanFraction.h"
#include "library/SourceState.h"

namespace corvel {

/// One running job shown on a statistics screen: the source's name, a status line, the share
/// done (absent: indeterminate), how to stop it, and whether the statistics fill in while it runs.
struct ScanActivity {
    struct CancelScan {
        std::string sourceId;
        friend bool operator==(const CancelScan&, const CancelScan&) = default;
    };
    struct PauseCameras {
        friend bool operator==(const PauseCameras&, const PauseCameras&) = default;
    };
    struct CancelICloudDetails {
        friend bool operator==(const CancelICloudDetails&, const CancelICloudDetails&) = default;
    };
    using Stop = std::variant<CancelScan, PauseCameras, CancelICloudDetails>;

    std::string id;
    QString name;
    QString status;
    /// Absent while the amount of work is still open.
    std::optional<ScanFraction> fraction;
    Stop stop;
    bool isLive = false;

    friend bool operator==(const ScanActivity&, const ScanActivity&) = default;
};

/// The status line of a scanning source: what it is doing before the first report, then how many
/// items it has read (of how many, when known), in the locale's number format.
QString scanStatusText(const std::optional<ImportProgress>& progress, SourceKind kind);

/// The status line of a scanning Apple Photos, on its tile and its row alike: the chosen package is
/// opened (nothing asks for access), then its photos are read.
QString applePhotosScanStatus(const std::optional<ImportProgress>& progress);

/// What the activity rows are made from.
struct ActivityInput {
    /// Every source in display order.
    std::vector<SourceState> sources;
    std::set<std::string> firstScans;
    HeaderPass headerPass;
    bool readingICloudDetails = false;
};

/// The rows for one selection: a source row id, or absent for all sources (the sample library
/// left out).
std::vector<ScanActivity> activitiesFor(const ActivityInput& input, std::optional<std::int64_t> selection);

} // namespace corvel
