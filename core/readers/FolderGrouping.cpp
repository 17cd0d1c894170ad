#include "readers/FolderGrouping.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "readers/FolderPathText.h"

namespace corvel::FolderGrouping {

namespace {

using Kind = FolderWalker::FileKind;

// An entry with its sort key: the relative path after canonical composition, kept apart only
// when it differs from the path (a name in ASCII is its own key).
struct Keyed {
    FolderWalker::Entry entry;
    std::string composed;

    const std::string& key() const { return composed.empty() ? entry.file.relativePath : composed; }
};

// Splits the last component's extension off, as deleting a path extension does: "a/x.tar.gz" has
// the base "a/x.tar"; a name that begins with its only dot has no extension.
std::pair<std::string_view, std::string_view> splitExtension(std::string_view path)
{
    const auto slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= nameStart || dot + 1 == path.size()) {
        return {path, std::string_view()};
    }
    return {path.substr(0, dot), path.substr(dot + 1)};
}

// The base by which a RAW file and its JPEG twin are matched: composed and lower-cased.
std::string pairingBase(std::string_view base)
{
    return FolderPathText::lowercased(FolderPathText::canonical(base));
}

bool isJpeg(const FolderWalker::Entry& entry)
{
    if (entry.kind != Kind::photo) {
        return false;
    }
    const std::string extension = FolderPathText::lowercased(splitExtension(entry.file.relativePath).second);
    return extension == "jpg" || extension == "jpeg";
}

std::vector<Keyed> sortedEntries(std::vector<FolderWalker::Entry> entries)
{
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (FolderWalker::Entry& entry : entries) {
        std::string composed;
        if (!FolderPathText::isAscii(entry.file.relativePath)) {
            composed = FolderPathText::canonical(entry.file.relativePath);
        }
        if (composed == entry.file.relativePath) {
            composed.clear();
        }
        keyed.push_back({std::move(entry), std::move(composed)});
    }
    // Canonically equivalent but differently stored names sort by their bytes, so the order never
    // depends on the walk. Positions are sorted, not the entries, which are costly to move.
    std::vector<std::size_t> order(keyed.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keyed[a].key().compare(keyed[b].key());
        return byKey != 0 ? byKey < 0 : keyed[a].entry.file.relativePath < keyed[b].entry.file.relativePath;
    });
    std::vector<Keyed> sorted;
    sorted.reserve(keyed.size());
    for (const std::size_t position : order) {
        sorted.push_back(std::move(keyed[position]));
    }
    return sorted;
}

// The index of the JPEG twin of each RAW base, by that base; a later JPEG of a base replaces an
// earlier one. Only a folder with RAW files has any.
std::unordered_map<std::string, std::size_t> twinCandidates(const std::vector<Keyed>& sorted)
{
    std::unordered_set<std::string> rawBases;
    for (const Keyed& item : sorted) {
        if (item.entry.kind == Kind::rawPhoto) {
            rawBases.insert(pairingBase(splitExtension(item.entry.file.relativePath).first));
        }
    }
    std::unordered_map<std::string, std::size_t> candidates;
    if (rawBases.empty()) {
        return candidates;
    }
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        const FolderWalker::Entry& entry = sorted[index].entry;
        if (!isJpeg(entry)) {
            continue;
        }
        std::string base = pairingBase(splitExtension(entry.file.relativePath).first);
        if (rawBases.contains(base)) {
            candidates[std::move(base)] = index;
        }
    }
    return candidates;
}

} // namespace

std::vector<FolderGroup> groups(std::vector<FolderWalker::Entry> entries)
{
    std::vector<Keyed> sorted = sortedEntries(std::move(entries));
    const std::unordered_map<std::string, std::size_t> twins = twinCandidates(sorted);
    const auto twinOf = [&](const Keyed& item) {
        return twins.empty() ? twins.end()
                             : twins.find(pairingBase(splitExtension(item.entry.file.relativePath).first));
    };

    std::vector<FolderGroup> result;
    result.reserve(sorted.size());
    std::unordered_set<std::string> pairedBases;
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        Keyed& item = sorted[index];
        const auto candidate = twinOf(item);
        // Files move into their groups; a twin, taken by its RAW file later or earlier, is never
        // a group of its own and is copied.
        if (item.entry.kind == Kind::rawPhoto) {
            FolderGroup group{std::move(item.entry.file), std::nullopt, false};
            if (candidate != twins.end() && pairedBases.insert(candidate->first).second) {
                group.twin = sorted[candidate->second].entry.file;
            }
            result.push_back(std::move(group));
        } else if (item.entry.kind == Kind::video) {
            result.push_back({std::move(item.entry.file), std::nullopt, true});
        } else if (candidate == twins.end() || candidate->second != index) {
            result.push_back({std::move(item.entry.file), std::nullopt, false});
        }
    }
    return result;
}

} // namespace corvel::FolderGrouping
