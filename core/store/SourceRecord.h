#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvel {

/// A stored source row.
struct SourceRecord {
    std::int64_t id = 0;
    std::string kind;
    std::string name;
    std::string location;
    /// Absent while the source's first import has not finished.
    std::optional<std::string> importedAt;

    friend bool operator==(const SourceRecord&, const SourceRecord&) = default;
};

} // namespace corvel
