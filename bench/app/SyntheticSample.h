#pragma once

#include <cstdint>
#include <string>

#include "SyntheticSource.h"

namespace corvel {

/// Invented items stored as the sample library, so that the coordinator counts them as a source.
struct SyntheticSample {
    using ScanSummary = std::int64_t;
    static constexpr const char* kind = "sample";

    SyntheticSource items;

    std::string name() const { return "Sample library"; }
    std::string location() const { return "sample"; }
    ScanSummary scan(const ItemSink& sink) const { return items.scan(sink); }
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink) const
    {
        return items.scanReportingTotal(total, sink);
    }
};

} // namespace corvel
