#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "readers/LightroomLibrary.h"
#include "support/LightroomPackage.h"
#include "support/TemporaryFolder.h"

namespace corvel::test {

/// One row of a Lightroom preview index.
struct Rendition {
    /// Lightroom writes the asset's local id as a number; the index may hold it as text too.
    std::variant<std::int64_t, std::string> assetId;
    double longSide;
    std::string storedPath;
};

/// A Lightroom library package "Lib.lrlibrary" under `parent`, with one account folder, a catalogue
/// of the documents A1, A2, … (local ids 1, 2, …) and a preview index; preview files are made by
/// the test where it wants them.
class PreviewLibrary {
public:
    explicit PreviewLibrary(const std::filesystem::path& parent, int documents = 3)
        : m_account(parent / "Lib.lrlibrary" / accountName(1))
    {
        std::filesystem::create_directories(m_account);
        CatalogFixture catalog(m_account / LightroomLibrary::catalogFileName);
        for (int i = 1; i <= documents; ++i) {
            CatalogDoc doc;
            doc.fullDocId = "A" + std::to_string(i);
            catalog.add(doc);
            m_documentIds.push_back(doc.fullDocId);
        }
    }

    void index(const std::vector<Rendition>& renditions)
    {
        SQLite::Database db((m_account / "previews.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE IF NOT EXISTS RenditionPath (localAssetId, longSide, path TEXT)");
        for (const Rendition& r : renditions) {
            SQLite::Statement insert(db, "INSERT INTO RenditionPath VALUES (?, ?, ?)");
            std::visit([&insert](const auto& id) { insert.bind(1, id); }, r.assetId);
            insert.bind(2, r.longSide);
            insert.bind(3, r.storedPath);
            insert.exec();
        }
    }

    /// A placeholder preview file under the account folder, and the path an older copy of the
    /// library stored for it.
    std::string preview(const std::string& relative)
    {
        std::filesystem::create_directories((m_account / relative).parent_path());
        writeFile(m_account / relative, "jpeg");
        return storedPath(relative);
    }

    std::string storedPath(const std::string& relative) const
    {
        return "/Volumes/Old/Lib.lrlibrary/" + m_account.filename().string() + "/" + relative;
    }

    std::filesystem::path package() const { return m_account.parent_path(); }
    const std::filesystem::path& account() const { return m_account; }
    /// The catalogue's documents, in the order of their local ids.
    const std::vector<std::string>& documentIds() const { return m_documentIds; }

private:
    std::filesystem::path m_account;
    std::vector<std::string> m_documentIds;
};

} // namespace corvel::test
