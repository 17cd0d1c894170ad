/*
 * Builds a miniature Photos library on disk and lets a test look at it afterwards. The constructor
 * lays out the folders, database and tables, and each `add` then writes the rows of one asset and
 * whatever media files it carries. The naming chosen at construction decides the table and column
 * names in both the schema and the inserts, so the two agree. A running key ties an asset's rows
 * together across tables. `contents` takes a snapshot to compare before and after a read, and
 * `copyDatabaseFiles` works on any SQLite database, without the fixture.
 */
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/TemporaryFolder.h"

namespace corvel::test {

/// The two namings of the Photos database: macOS 10.15 and macOS 12 on.
enum class PhotosNaming { older, newer };

/// One asset row, with its extended attributes and original; times in the database's 2001 epoch.
struct FixtureAsset {
    // The first character also names the asset's folder, and the whole value its files, so assets
    // that need separate files need different values.
    std::string uuid = {};
    double created = 700000000;
    std::optional<double> modified = 700000100;
    // 1 gives the original a ".mov" name, any other value ".jpeg"; the same number is stored as
    // the resource type.
    int kind = 0;
    int subtype = 0;
    // No real latitude is below -90, so the default pair cannot be mistaken for a place.
    double latitude = -180;
    double longitude = -180;
    std::int64_t width = 4032;
    std::int64_t height = 3024;
    double duration = 0;
    bool favorite = false;
    bool hidden = false;
    bool trashed = false;
    int visibility = 0;
    std::optional<std::string> burst = std::nullopt;
    int hdr = 0;
    int depth = 0;
    int savedType = 3;
    std::optional<std::string> originalName = std::nullopt;
    /// Seconds east of UTC of the camera's clock.
    std::optional<std::int64_t> zoneOffset = std::nullopt;
    // When absent, the asset gets no row in ZINTERNALRESOURCE at all, which differs from a row
    // holding 0.
    std::optional<int> availability = 1;
    std::optional<std::string> model = std::nullopt;
    std::optional<std::string> lens = std::nullopt;
    // 0 counts as not given when deciding whether to write a row of camera details, but is stored
    // as 0, not NULL, if the model or lens calls for that row.
    double focalLength = 0;
    /// What "originals/" holds for it: absent writes nothing.
    std::optional<std::string> originalBytes = std::nullopt;
    std::optional<std::string> previewBytes = std::nullopt;
};

/// A small Apple Photos library package built by the test: database (left open in WAL mode, as
/// Photos leaves it while it runs), version file, originals and previews.
class PhotosPackageFixture {
public:
    PhotosPackageFixture(const std::filesystem::path& root, PhotosNaming naming)
        : m_package(root / "Photos Library.photoslibrary")
        , m_naming(naming)
    {
        // SQLite creates a missing database file but not its folder, so this comes before the
        // open.
        std::filesystem::create_directories(m_package / "database");
        m_db = std::make_unique<SQLite::Database>(
            (m_package / "database" / "Photos.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // With automatic checkpoints off, the tables and rows written from here on stay in the
        // "-wal" file while the connection is open. A reader that looks at Photos.sqlite alone
        // misses them.
        m_db->exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        m_db->exec(schema());
        writeFile(m_package / "database" / "DataModelVersion.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>LibrarySchemaVersion</key><integer>5001</integer></dict></plist>\n");
    }

    const std::filesystem::path& package() const { return m_package; }
    std::string assetTable() const { return m_naming == PhotosNaming::newer ? "ZASSET" : "ZGENERICASSET"; }
    // The fixture's own open connection, for changing rows after `add` or filling columns it
    // leaves NULL.
    SQLite::Database& database() { return *m_db; }

    // Inserts the asset's rows, then writes its files. There is no surrounding transaction: each
    // insert commits by itself, so an exception halfway leaves the earlier rows in place.
    void add(const FixtureAsset& asset)
    {
        // The first asset gets key 1. The other tables refer to it through ZASSET.
        const std::int64_t pk = ++m_lastKey;
        const std::string directory = asset.uuid.substr(0, 1);
        const std::string fileName = fileNameOf(asset);
        // Names of tables and columns cannot be bound as parameters, so those that depend on the
        // naming are joined into the text. The column list, the 21 placeholders and the binds
        // below must keep the same order and number.
        SQLite::Statement row(*m_db, "INSERT INTO " + assetTable()
                                         + " (Z_PK, ZUUID, ZDATECREATED, ZMODIFICATIONDATE, ZKIND, ZKINDSUBTYPE,"
                                           " ZLATITUDE, ZLONGITUDE, ZWIDTH, ZHEIGHT, ZDURATION, ZFAVORITE, ZHIDDEN,"
                                           " ZTRASHEDSTATE, ZVISIBILITYSTATE, ZAVALANCHEUUID, "
                                         + hdrColumn() + ", " + depthColumn()
                                         + ", ZSAVEDASSETTYPE, ZDIRECTORY, ZFILENAME)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        int i = 1;
        row.bind(i++, pk);
        row.bind(i++, asset.uuid);
        row.bind(i++, asset.created);
        // `bind` with an index alone stores NULL. Both branches advance `i`; otherwise every later
        // value would land one column too early.
        asset.modified ? row.bind(i++, *asset.modified) : row.bind(i++);
        row.bind(i++, asset.kind);
        row.bind(i++, asset.subtype);
        row.bind(i++, asset.latitude);
        row.bind(i++, asset.longitude);
        row.bind(i++, asset.width);
        row.bind(i++, asset.height);
        row.bind(i++, asset.duration);
        row.bind(i++, asset.favorite ? 1 : 0);
        row.bind(i++, asset.hidden ? 1 : 0);
        row.bind(i++, asset.trashed ? 1 : 0);
        row.bind(i++, asset.visibility);
        asset.burst ? row.bind(i++, *asset.burst) : row.bind(i++);
        row.bind(i++, asset.hdr);
        row.bind(i++, asset.depth);
        row.bind(i++, asset.savedType);
        row.bind(i++, directory);
        row.bind(i++, fileName);
        row.exec();

        SQLite::Statement extra(*m_db,
            "INSERT INTO ZADDITIONALASSETATTRIBUTES (ZASSET, ZORIGINALFILENAME, ZTIMEZONEOFFSET) VALUES (?, ?, ?)");
        extra.bind(1, pk);
        asset.originalName ? extra.bind(2, *asset.originalName) : extra.bind(2);
        asset.zoneOffset ? extra.bind(3, *asset.zoneOffset) : extra.bind(3);
        extra.exec();

        if (asset.availability) {
            SQLite::Statement resource(*m_db, "INSERT INTO ZINTERNALRESOURCE (ZASSET, ZVERSION, ZDATASTORESUBTYPE,"
                                              " ZRESOURCETYPE, ZLOCALAVAILABILITY) VALUES (?, 0, 1, ?, ?)");
            resource.bind(1, pk);
            resource.bind(2, asset.kind);
            resource.bind(3, *asset.availability);
            resource.exec();
        }

        // Without a model, a lens or a positive focal length there is no row, so a reader also
        // meets assets whose camera details are missing altogether.
        if (asset.model || asset.lens || asset.focalLength > 0) {
            SQLite::Statement details(*m_db, "INSERT INTO ZEXTENDEDATTRIBUTES (ZASSET, ZCAMERAMODEL, ZLENSMODEL,"
                                             " ZFOCALLENGTH) VALUES (?, ?, ?, ?)");
            details.bind(1, pk);
            asset.model ? details.bind(2, *asset.model) : details.bind(2);
            asset.lens ? details.bind(3, *asset.lens) : details.bind(3);
            details.bind(4, asset.focalLength);
            details.exec();
        }

        if (asset.originalBytes) {
            writeFile(originalPath(asset), *asset.originalBytes);
        }
        if (asset.previewBytes) {
            const auto folder = m_package / "resources" / "derivatives" / directory;
            std::filesystem::create_directories(folder);
            // For uuid "ABC" this is resources/derivatives/A/ABC_1_105_c.jpeg, a JPEG name even
            // when the original is a movie.
            writeFile(folder / (asset.uuid + "_1_105_c.jpeg"), *asset.previewBytes);
        }
    }

    /// Where the asset's original lives; its folder exists.
    std::filesystem::path originalPath(const FixtureAsset& asset) const
    {
        // Creating the folder here lets a test write an original itself later, for an asset added
        // without bytes.
        const std::filesystem::path folder = m_package / "originals" / asset.uuid.substr(0, 1);
        std::filesystem::create_directories(folder);
        return folder / fileNameOf(asset);
    }

    /// Every file of the package with its bytes, to prove that nothing in it changed.
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> files;
        // The database and its "-wal" and "-shm" files are included, so an `add` between two
        // snapshots shows up as a difference. Empty folders are not recorded.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_package)) {
            if (entry.is_regular_file()) {
                files.emplace(entry.path().lexically_relative(m_package).string(), readFile(entry.path()));
            }
        }
        return files;
    }

private:
    // Used for both the ZFILENAME column and the file on disk, so the row leads to the file: "ABC"
    // of kind 1 is "ABC.mov" in both.
    static std::string fileNameOf(const FixtureAsset& asset)
    {
        return asset.uuid + (asset.kind == 1 ? ".mov" : ".jpeg");
    }
    std::string hdrColumn() const { return m_naming == PhotosNaming::newer ? "ZHDRTYPE" : "ZCUSTOMRENDEREDVALUE"; }
    std::string depthColumn() const { return m_naming == PhotosNaming::newer ? "ZDEPTHTYPE" : "ZDEPTHSTATES"; }

    std::string schema() const
    {
        // Only the newer naming has this column. The piece brings its own comma, so leaving it
        // empty keeps the column list valid.
        const std::string focal35 = m_naming == PhotosNaming::newer ? " ZFOCALLENGTHIN35MM FLOAT," : "";
        return "CREATE TABLE " + assetTable()
               + " (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZUUID VARCHAR, ZDATECREATED TIMESTAMP,"
                 " ZMODIFICATIONDATE TIMESTAMP, ZADJUSTMENTTIMESTAMP TIMESTAMP, ZKIND INTEGER, ZKINDSUBTYPE "
                 "INTEGER,"
                 " ZLATITUDE FLOAT, ZLONGITUDE FLOAT, ZWIDTH INTEGER, ZHEIGHT INTEGER, ZDURATION FLOAT,"
                 " ZFAVORITE INTEGER, ZHIDDEN INTEGER, ZTRASHEDSTATE INTEGER, ZVISIBILITYSTATE INTEGER,"
                 " ZAVALANCHEUUID VARCHAR, "
               + hdrColumn() + " INTEGER, " + depthColumn()
               + " INTEGER, ZSAVEDASSETTYPE INTEGER, ZCLOUDASSETGUID VARCHAR, ZDIRECTORY VARCHAR,"
                 " ZFILENAME VARCHAR);\n"
                 "CREATE TABLE ZADDITIONALASSETATTRIBUTES (Z_PK INTEGER PRIMARY KEY, ZASSET INTEGER,"
                 " ZORIGINALFILENAME VARCHAR, ZORIGINALFILESIZE INTEGER, ZTIMEZONEOFFSET INTEGER);\n"
                 "CREATE TABLE ZINTERNALRESOURCE (Z_PK INTEGER PRIMARY KEY, ZASSET INTEGER, ZVERSION INTEGER,"
                 " ZDATASTORESUBTYPE INTEGER, ZRESOURCETYPE INTEGER, ZRECIPEID INTEGER, ZLOCALAVAILABILITY "
                 "INTEGER);\n"
                 "CREATE TABLE ZEXTENDEDATTRIBUTES (Z_PK INTEGER PRIMARY KEY, ZASSET INTEGER, ZCAMERAMAKE "
                 "VARCHAR,"
                 " ZCAMERAMODEL VARCHAR, ZLENSMODEL VARCHAR, ZFOCALLENGTH FLOAT,"
               + focal35
               + " ZAPERTURE FLOAT, ZISO INTEGER, ZSHUTTERSPEED FLOAT, ZFLASHFIRED INTEGER, ZEXPOSUREBIAS "
                 "FLOAT);";
    }

    std::filesystem::path m_package;
    PhotosNaming m_naming;
    // A pointer, because the database can be opened only once the constructor has made its folder.
    // Destroying it closes the connection.
    std::unique_ptr<SQLite::Database> m_db;
    std::int64_t m_lastKey = 0;
};

/// Copies a database with its write-ahead files, as the stable copy does when nothing changes.
inline std::filesystem::path copyDatabaseFiles(const std::filesystem::path& root, const std::filesystem::path& relative,
    const std::filesystem::path& folder, const std::string& name)
{
    const std::filesystem::path source = root / relative;
    std::filesystem::create_directories(folder);
    // SQLite finds the write-ahead files by the database's name, so all three take the new one:
    // "copy.sqlite" goes with "copy.sqlite-wal". The empty suffix is the database itself.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = source.string() + suffix;
        // The write-ahead files may not exist, for instance after a clean close, and are then
        // skipped.
        if (std::filesystem::exists(from)) {
            std::filesystem::copy_file(
                from, folder / (name + suffix), std::filesystem::copy_options::overwrite_existing);
        }
    }
    return folder / name;
}

} // namespace corvel::test
