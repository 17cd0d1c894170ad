#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "SyntheticSource.h"
#include "library/ScanJob.h"

namespace corvel::test {

/// A folder-kind reader of invented items, so that a folder source can be as large as a test needs.
struct SyntheticFolder {
    using ScanSummary = std::int64_t;
    static constexpr const char* kind = "folder";

    SyntheticSource items;
    std::string where;

    std::string name() const { return "Synthetic"; }
    std::string location() const { return where; }
    ScanSummary scan(const ItemSink& sink) const { return items.scan(sink); }
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink) const
    {
        return items.scanReportingTotal(total, sink);
    }
};

/// Importers whose folder scans yield `count` invented items (read at each scan) instead of files.
inline SourceImporters syntheticFolders(std::shared_ptr<std::atomic<std::int64_t>> count)
{
    SourceImporters importers = SourceImporters::standard();
    importers.folder
        = [count](MediaStore& store, const ScanInput& input, const MediaStore::ProgressCallback& progress) {
              SyntheticFolder source{SyntheticSource(7, count->load(), input.id), input.id};
              store.importSource(source, std::chrono::seconds(1), progress);
              return std::string();
          };
    return importers;
}

} // namespace corvel::test
