#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <QString>

#include "library/ScanFraction.h"
#include "store/ImportProgress.h"
#include "store/SourceKind.h"
#include "store/SourceRecord.h"

namespace corvel {

/// What a source is doing: scanning (with the last progress report, absent before the first),
/// failed with a short title, or idle.
struct Phase {
    struct Scanning {
        std::optional<ImportProgress> progress;
        friend bool operator==(const Scanning&, const Scanning&) = default;
    };
    struct Failed {
        QString title;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };

    std::variant<Idle, Scanning, Failed> value;

    static Phase idle() { return {Idle{}}; }
    static Phase scanning(std::optional<ImportProgress> progress = std::nullopt) { return {Scanning{progress}}; }
    static Phase failed(QString title) { return {Failed{std::move(title)}}; }

    bool isScanning() const { return std::holds_alternative<Scanning>(value); }
    bool isIdle() const { return std::holds_alternative<Idle>(value); }
    /// The progress of a scan; absent when not scanning or before the first report.
    std::optional<ImportProgress> progress() const;
    /// The failure title; absent unless failed.
    std::optional<QString> failedTitle() const;

    friend bool operator==(const Phase&, const Phase&) = default;
};

/// One source as the screens show it. Ids: "lightroom", "applePhotos", "sample", or a folder's
/// location (its standardized absolute path, byte for byte).
struct SourceState {
    std::string id;
    SourceKind kind = SourceKind::folder;
    /// The bookmarked location: the Lightroom package or the folder.
    std::optional<std::filesystem::path> url;
    /// The store's row; absent until the first import stored one.
    std::optional<SourceRecord> record;
    std::int64_t photoCount = 0;
    std::int64_t videoCount = 0;
    Phase phase = Phase::idle();

    static inline const std::string lightroomId = "lightroom";
    static inline const std::string applePhotosId = "applePhotos";
    static inline const std::string sampleId = "sample";

    /// A fixed source with nothing stored and nothing running.
    static SourceState fresh(SourceKind kind);
    /// A new folder source over `folder`, its id being the folder's location.
    static SourceState folder(const std::filesystem::path& folder);

    /// The name used in notices, log lines, activities and titles.
    QString displayName() const;

    friend bool operator==(const SourceState&, const SourceState&) = default;
};

/// State of the Apple Photos header pass.
struct HeaderPass {
    enum class Status { idle, running, paused };
    struct Coverage {
        std::int64_t read = 0;
        std::int64_t pending = 0;
        std::int64_t notLocal = 0;
        std::int64_t failed = 0;
        std::int64_t fromLibrary = 0;

        /// The photos no longer pending, out of all; complete when there are none.
        ScanFraction doneFraction() const;
        friend bool operator==(const Coverage&, const Coverage&) = default;
    };

    Status status = Status::idle;
    Coverage coverage;

    friend bool operator==(const HeaderPass&, const HeaderPass&) = default;
};

/// A completed first scan or tile rescan; the serial tells two completions of one source apart.
struct CompletedScan {
    std::string id;
    std::int64_t serial = 0;
    friend bool operator==(const CompletedScan&, const CompletedScan&) = default;
};

} // namespace corvel
