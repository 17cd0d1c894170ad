/*
 * Finds preview files for document ids in two database steps: the catalogue copy turns full ids
 * into local ids, and the preview index copy lists the renditions under those local ids. Each
 * stored path is then resolved against the account folder on disk, and the best-sized file that
 * passes is kept for its document. readPreviews runs these steps in order and stops early when one
 * of them leaves nothing to look up.
 */
#include "tiles/LightroomPreviews.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQueue.h"
#include "readers/WorkFolder.h"

namespace corvel {

namespace fs = std::filesystem;

namespace {

struct Rendition {
    std::int64_t assetId = 0;
    double longSide = 0;
    std::string path;
};

// Gives one question mark for each value, "?,?,?" for 3, so that ids are bound and not spliced
// into the SQL. readPreviews returns before an empty list gets here.
std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "?" : ",?";
    }
    return text;
}

// A private read-only copy of one database, open for the life of the value; absent when the file
// is missing.
std::unique_ptr<DatabaseQueue> openCopy(const fs::path& accountFolder, const std::string& fileName,
    const fs::path& workFolder, const std::string& name, const LightroomLibrary::CopyFile& copyFile)
{
    const fs::path copy = LightroomLibrary::copyStable(
        accountFolder, fileName, workFolder, name, LightroomLibrary::copyAttempts, copyFile);
    std::error_code ec;
    if (!fs::exists(copy, ec)) {
        return nullptr;
    }
    DatabaseConfiguration configuration;
    configuration.readOnly = true;
    configuration.foreignKeysEnabled = false;
    return std::make_unique<DatabaseQueue>(copy.string(), configuration);
}

// Keyed by local id, since that is what the preview index refers to. When several rows share a
// local id, try_emplace keeps the first one read.
std::map<std::int64_t, std::string> fullIdsByLocalId(DatabaseQueue& catalog, const std::vector<std::string>& ids)
{
    return catalog.read([&](DatabaseConnection& db) {
        SQLite::Statement& stmt = db.cachedStatement(
            "SELECT fullDocId, localDocId FROM docs WHERE fullDocId IN (" + placeholders(ids.size()) + ")");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // SQLite numbers parameters from 1, while the vector counts from 0.
            stmt.bind(static_cast<int>(i + 1), ids[i]);
        }
        std::map<std::int64_t, std::string> map;
        while (stmt.executeStep()) {
            // SQLite reads a null as the integer 0, so without this check a missing local id would
            // pass for document 0.
            if (stmt.getColumn(0).isNull() || stmt.getColumn(1).isNull()) {
                continue;
            }
            map.try_emplace(stmt.getColumn(1).getInt64(), stmt.getColumn(0).getString());
        }
        return map;
    });
}

std::vector<Rendition> renditions(DatabaseQueue& previews, const std::map<std::int64_t, std::string>& assets)
{
    return previews.read([&](DatabaseConnection& db) {
        // The cast stands in both the result and the filter, so an id stored as the text "42"
        // matches the bound integer 42 and comes back as that same map key.
        SQLite::Statement& stmt
            = db.cachedStatement("SELECT CAST(localAssetId AS INTEGER), longSide, path FROM RenditionPath\n"
                                 "WHERE CAST(localAssetId AS INTEGER) IN ("
                                 + placeholders(assets.size()) + ")");
        int index = 0;
        for (const auto& entry : assets) {
            stmt.bind(++index, entry.first);
        }
        std::vector<Rendition> rows;
        while (stmt.executeStep()) {
            if (stmt.getColumn(0).isNull() || stmt.getColumn(1).isNull() || stmt.getColumn(2).isNull()) {
                continue;
            }
            rows.push_back(
                {stmt.getColumn(0).getInt64(), stmt.getColumn(1).getDouble(), stmt.getColumn(2).getString()});
        }
        return rows;
    });
}

// Compares whole path pieces, not characters: with the root /lib/acc, /lib/acc/p.jpg is within but
// /lib/acc2/p.jpg is not, and neither is the root itself. Both paths must already be canonical,
// because links and ".." are not resolved here.
bool isWithin(const fs::path& path, const fs::path& root)
{
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

// Whether a rendition of `candidate` pixels on its long side replaces the one chosen so far: the
// smallest of at least the target wins, else the largest.
bool replaces(double candidate, double chosen)
{
    // With the target at 480, the sizes 320, 2048, 1024 in that order end at 1024: 2048 replaces
    // one that is too small, then 1024 is the smaller of two that are large enough. A following
    // 400 would lose, and an equal size keeps the earlier choice.
    if (candidate >= LightroomPreviews::targetLongSide) {
        return chosen < LightroomPreviews::targetLongSide || candidate < chosen;
    }
    return chosen < LightroomPreviews::targetLongSide && candidate > chosen;
}

} // namespace

LightroomPreviews::LightroomPreviews(
    fs::path accountFolder, fs::path workingDirectory, LightroomLibrary::CopyFile copyFile)
    : m_accountFolder(std::move(accountFolder))
    , m_workingDirectory(std::move(workingDirectory))
    , m_copyFile(std::move(copyFile))
{ }

std::optional<std::string> LightroomPreviews::renditionRest(std::string_view storedPath, std::string_view accountName)
{
    const std::string marker = "/" + std::string(accountName) + "/";
    // The last match counts: for the account name "acc", "/x/acc/y/acc/p/1.jpg" gives "p/1.jpg".
    // What stands before it is dropped, so the result does not depend on where the library lay
    // when the path was stored.
    const std::size_t at = storedPath.rfind(marker);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = storedPath.substr(at + marker.size());
    if (rest.empty()) {
        return std::nullopt;
    }
    std::size_t start = 0;
    while (start <= rest.size()) {
        // At the last piece find returns npos, which min turns into the length; start then becomes
        // one past it and the loop ends. Whole pieces are compared, so a name such as "a..b"
        // passes.
        const std::size_t end = std::min(rest.find('/', start), rest.size());
        if (rest.substr(start, end - start) == "..") {
            return std::nullopt;
        }
        start = end + 1;
    }
    return std::string(rest);
}

std::optional<fs::path> LightroomPreviews::safeFile(const std::string& storedPath) const
{
    const std::optional<std::string> rest = renditionRest(storedPath, m_accountFolder.filename().string());
    if (!rest) {
        return std::nullopt;
    }
    std::error_code ec;
    // The root is resolved as well, because the account folder may itself be reached through a
    // link; a resolved file would then not begin with the unresolved root.
    const fs::path root = fs::canonical(m_accountFolder, ec);
    if (ec) {
        return std::nullopt;
    }
    // relative_path drops a leading slash, which a doubled slash in the stored path can leave;
    // joined as an absolute path, the rest would replace the account folder. canonical reports an
    // error for a file that does not exist, so missing renditions end here too.
    const fs::path file = fs::canonical(m_accountFolder / fs::path(*rest).relative_path(), ec);
    if (ec || !isWithin(file, root) || !fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    return file;
}

std::unordered_map<std::string, fs::path> LightroomPreviews::readPreviews(const std::vector<std::string>& ids) const
{
    std::error_code ec;
    // Checked first, so that no work folder or copy is made when there is nothing to find.
    if (ids.empty() || !fs::exists(m_accountFolder / previewsFileName, ec)) {
        return {};
    }
    try {
        // Declared before both database queues and so destroyed after them: the copies are closed
        // before the folder object goes.
        const WorkFolder work(m_workingDirectory, workFolderPrefix);
        const auto catalog = openCopy(m_accountFolder, LightroomLibrary::catalogFileName, work.path() / "catalog",
            LightroomLibrary::catalogFileName, m_copyFile);
        if (!catalog) {
            return {};
        }
        const std::map<std::int64_t, std::string> assets = fullIdsByLocalId(*catalog, ids);
        if (assets.empty()) {
            return {};
        }
        // Copied only once the catalogue has matched an id, so a request without matches costs one
        // copy, not two.
        const auto previews
            = openCopy(m_accountFolder, previewsFileName, work.path() / "previews", previewsFileName, m_copyFile);
        if (!previews) {
            return {};
        }
        struct Choice {
            double longSide;
            fs::path file;
        };
        std::unordered_map<std::string, Choice> chosen;
        for (const Rendition& row : renditions(*previews, assets)) {
            const auto asset = assets.find(row.assetId);
            if (asset == assets.end()) {
                continue;
            }
            // The file is checked before sizes are compared, so a rendition that is gone from disk
            // cannot push out one that exists.
            std::optional<fs::path> file = safeFile(row.path);
            if (!file) {
                continue;
            }
            // Choices are kept by full id, so renditions under two local ids of the same document
            // compete for one entry.
            const auto earlier = chosen.find(asset->second);
            if (earlier == chosen.end()) {
                chosen.emplace(asset->second, Choice{row.longSide, std::move(*file)});
            } else if (replaces(row.longSide, earlier->second.longSide)) {
                earlier->second = {row.longSide, std::move(*file)};
            }
        }
        std::unordered_map<std::string, fs::path> result;
        for (auto& [id, choice] : chosen) {
            result.emplace(id, std::move(choice.file));
        }
        return result;
    } catch (const std::exception&) {
        // A library that cannot be read now shows no previews; the pick keeps the saved photos.
        return {};
    }
}

} // namespace corvel
