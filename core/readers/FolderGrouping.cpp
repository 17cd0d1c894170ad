#include "readers/FolderGrouping.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "readers/FolderPathText.h"

namespace corvel::FolderGrouping {

namespace {

using Kind = FolderWalker::FileKind;

struct Keyed {
    FolderWalker::Entry entry;
    std::string sortKey;
    std::string base;
    std::string extension;
};

// Splits the last component's extension off, as deleting a path extension does: "a/x.tar.gz" has
// the base "a/x.tar"; a name that begins with its only dot has no extension.
std::pair<std::string, std::string> splitExtension(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart || dot + 1 == path.size()) {
        return {path, std::string()};
    }
    return {path.substr(0, dot), path.substr(dot + 1)};
}

Keyed keyed(FolderWalker::Entry entry)
{
    auto [base, extension] = splitExtension(entry.file.relativePath);
    std::string sortKey = FolderPathText::canonical(entry.file.relativePath);
    return {std::move(entry), std::move(sortKey), FolderPathText::lowercased(FolderPathText::canonical(base)),
        FolderPathText::lowercased(extension)};
}

bool isJpegExtension(const std::string& extension)
{
    return extension == "jpg" || extension == "jpeg";
}

} // namespace

std::vector<FolderGroup> groups(std::vector<FolderWalker::Entry> entries)
{
    std::vector<Keyed> sorted;
    sorted.reserve(entries.size());
    for (FolderWalker::Entry& entry : entries) {
        sorted.push_back(keyed(std::move(entry)));
    }
    // Canonically equivalent but differently stored names sort by their bytes, so the order never
    // depends on the walk.
    std::sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) {
        if (a.sortKey != b.sortKey) {
            return a.sortKey < b.sortKey;
        }
        return a.entry.file.relativePath < b.entry.file.relativePath;
    });

    std::unordered_set<std::string> rawBases;
    for (const Keyed& item : sorted) {
        if (item.entry.kind == Kind::rawPhoto) {
            rawBases.insert(item.base);
        }
    }
    std::unordered_map<std::string, std::size_t> twinCandidates;
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        const Keyed& item = sorted[index];
        if (item.entry.kind == Kind::photo && isJpegExtension(item.extension) && rawBases.contains(item.base)) {
            twinCandidates[item.base] = index;
        }
    }

    std::vector<FolderGroup> result;
    result.reserve(sorted.size());
    std::unordered_set<std::string> pairedBases;
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        Keyed& item = sorted[index];
        const auto candidate = twinCandidates.find(item.base);
        if (item.entry.kind == Kind::rawPhoto) {
            FolderGroup group{item.entry.file, std::nullopt, false};
            if (candidate != twinCandidates.end() && pairedBases.insert(item.base).second) {
                group.twin = sorted[candidate->second].entry.file;
            }
            result.push_back(std::move(group));
        } else if (item.entry.kind == Kind::video) {
            result.push_back({item.entry.file, std::nullopt, true});
        } else if (candidate == twinCandidates.end() || candidate->second != index) {
            result.push_back({item.entry.file, std::nullopt, false});
        }
    }
    return result;
}

} // namespace corvel::FolderGrouping
