#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "readers/LightroomDocument.h"
#include "readers/LightroomReadSummary.h"
#include "store/LibrarySource.h"
#include "store/MediaItem.h"

namespace corvel {

/// The photo source of one Lightroom library package: reads its catalogue through
/// `LightroomLibrary::read`, with a work folder in `workingDirectory`, and turns each decoded photo
/// or video document into a `MediaItem`.
class LightroomSource {
public:
    using ScanSummary = LightroomReadSummary;
    static constexpr const char* kind = "lightroom";

    LightroomSource(std::filesystem::path library, std::filesystem::path workingDirectory);

    const std::filesystem::path& library() const noexcept { return m_library; }
    const std::filesystem::path& workingDirectory() const noexcept { return m_workingDirectory; }

    /// The package's file name without its extension.
    std::string name() const;
    /// The package's path with dot segments removed and no trailing separator.
    std::string location() const;

    ScanSummary scan(const ItemSink& sink) const;
    /// Announces the number of live photo and video documents; documents that fail to decode give
    /// no item, so fewer items may follow.
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink) const;

    /// Maps one document and hands the item to the sink; the sink's errors go on unchanged. The
    /// mapping alone is timed as the scan phase "map to media items".
    static void mapDocuments(LightroomDocument document, const ItemSink& sink);

    /// The item for one document. Never fails: a missing or wrongly typed value leaves its field or
    /// attribute absent.
    static MediaItem mediaItem(const LightroomDocument& document);

    /// Compact JSON object text, keys in ascending order of Unicode scalar values.
    static std::string jsonObjectText(const std::map<std::string, double>& object);
    /// A JSON string literal; non-ASCII is kept as it is.
    static std::string jsonStringText(std::string_view text);
    /// Integral values below 1e15 in magnitude without fraction; others in their shortest form that
    /// reads back as the same double; values that are not finite as null.
    static std::string jsonNumberText(double value);

private:
    std::filesystem::path m_library;
    std::filesystem::path m_workingDirectory;
};

static_assert(LibrarySource<LightroomSource>);

} // namespace corvel
