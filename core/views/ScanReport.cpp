/*
 * Reads one library into a fresh in-memory store, counts its photos there and turns the figures
 * into JSON. run() has to import before it counts, because the group counts and the coverage
 * queries read what the import put into the store. The report it returns holds plain values, so
 * jsonData() needs neither the store nor the library. The two tables below drive the counting, and
 * their names travel through the report's maps, group names ending up as top-level JSON keys.
 */
#include "views/ScanReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/ContinuousClock.h"
#include "platform/DatabaseConnection.h"
#include "readers/LightroomSource.h"
#include "stats/Dimension.h"
#include "stats/FilterSet.h"
#include "stats/Measure.h"
#include "stats/Statistics.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

using Json = nlohmann::json;

// Holds the dimension's accessor rather than the dimension, so building the table at start-up
// calls nothing and doesn't depend on the order in which statics elsewhere are initialized.
struct ReportDimension {
    const char* group;
    const Dimension& (*dimension)();
};

// Group names share the top level of the JSON with the fixed keys of jsonData() and are written
// last, so a name equal to one of those would replace its value. jsonData() also looks up
// "byCountry" by name.
const std::array<ReportDimension, 11> reportDimensions{{
    {"byRawModel", &Dimension::rawModel},
    {"byRawMake", &Dimension::rawMake},
    {"byLens", &Dimension::lens},
    {"byYear", &Dimension::year},
    {"byCountry", &Dimension::country},
    {"byBrand", &Dimension::brand},
    {"byCamera", &Dimension::camera},
    {"byPhoneCamera", &Dimension::phoneCamera},
    {"byFocalRange", &Dimension::focalRange},
    {"focal35Buckets", &Dimension::focalRangeFileOnly},
    {"byFocalLength", &Dimension::focalLength},
}};

// Each condition is pasted into the query of countCoverage(), so it must use the alias m. NULLIF
// turns a text of nothing but spaces, trimmed to '', into NULL, and the photo counts as lacking
// the field.
const std::array<std::pair<const char*, const char*>, 9> coverageFields{{
    {"captureDate", "NULLIF(TRIM(m.capture_date), '') IS NOT NULL"},
    {"make", "NULLIF(TRIM(m.make_raw), '') IS NOT NULL"},
    {"model", "NULLIF(TRIM(m.model_raw), '') IS NOT NULL"},
    {"lens", "NULLIF(TRIM(m.lens), '') IS NOT NULL"},
    {"focalLength", "m.focal_length IS NOT NULL"},
    {"focal35", "m.focal_length_35 IS NOT NULL"},
    {"fNumber", "m.aperture IS NOT NULL"},
    {"iso", "m.iso IS NOT NULL"},
    {"location", "(m.latitude IS NOT NULL OR m.country_name IS NOT NULL)"},
}};

FilterSet photos(const std::optional<std::string>& lens)
{
    return FilterSet{std::nullopt, {MediaKind::photo}, lens, std::nullopt};
}

std::map<std::string, std::int64_t> countCoverage(const MediaStore& store)
{
    return store.writer().read([](DatabaseConnection& db) {
        std::map<std::string, std::int64_t> coverage;
        for (const auto& [field, condition] : coverageFields) {
            const std::string sql
                = std::string("SELECT COUNT(*) FROM media_item m WHERE m.media_kind = 'photo' AND ") + condition;
            // A field gets its entry even when the query yields no value; it is then 0.
            coverage[field] = db.fetchInt(sql).value_or(0);
        }
        return coverage;
    });
}

// Gives 0 for a missing key, as in a default-constructed report whose coverage is still empty.
std::int64_t valueOr(const std::map<std::string, std::int64_t>& map, const char* key)
{
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

std::string fileName(const std::filesystem::path& path)
{
    return path.filename().string();
}

} // namespace

ScanReport ScanReport::run(const std::filesystem::path& library, const std::filesystem::path& workingFolder,
    const std::optional<std::string>& lens)
{
    const auto started = ContinuousClock::now();
    const std::unique_ptr<MediaStore> store = MediaStore::openInMemory();
    LightroomSource source(library, workingFolder);
    ScanReport report;
    report.summary = store->importSource(source).summary;
    for (const ReportDimension& entry : reportDimensions) {
        report.groups[entry.group]
            = Statistics::groupCounts(entry.dimension(), Measure::itemCount(), photos(std::nullopt), *store);
    }
    if (lens) {
        report.groups["byFocalLengthForLens"]
            = Statistics::groupCounts(Dimension::focalLength(), Measure::itemCount(), photos(lens), *store);
    }
    report.coverage = countCoverage(*store);
    report.scanSeconds = std::chrono::duration<double>(ContinuousClock::now() - started).count();
    return report;
}

std::string ScanReport::jsonData() const
{
    Json object = Json::object();
    object["schemaVersion"] = summary.schemaVersion;
    object["accountFolder"] = fileName(summary.accountFolder);
    Json others = Json::array();
    for (const std::filesystem::path& folder : summary.otherAccountFolders) {
        others.push_back(fileName(folder));
    }
    object["otherAccountFolders"] = std::move(others);
    object["imageDocsNotDeleted"] = summary.images;
    object["videoDocsNotDeleted"] = summary.videos;
    object["deletedAssetsSkipped"] = summary.deletedAssetsSkipped;
    object["otherAssetsSkipped"] = summary.otherAssetsSkipped;
    object["nonAssetDocsSkipped"] = summary.nonAssetDocsSkipped;
    object["decodeFailures"] = summary.decodeFailures.size();
    object["fieldCoverage"] = coverage;
    object["withFocal35"] = valueOr(coverage, "focal35");
    object["withLocation"] = valueOr(coverage, "location");
    const auto countries = groups.find("byCountry");
    // The unknown group isn't a country: two countries and one unknown group give 2.
    object["countries"] = countries == groups.end() ? 0
                                                    : std::count_if(countries->second.begin(), countries->second.end(),
                                                        [](const GroupCount& group) { return !group.isUnknown; });
    // 1.23456 s becomes 1234.56, rounds to 1235 and is written as 1.235.
    object["scanSeconds"] = std::round(scanSeconds * 1000.0) / 1000.0;
    for (const auto& [name, counts] : groups) {
        Json group = Json::object();
        for (const GroupCount& count : counts) {
            // Counts are rounded to integers so they print without a decimal point. JSON objects
            // of this library sort their keys, so the order the dimension gave is kept in groups
            // but not here.
            group[count.key] = static_cast<std::int64_t>(std::llround(count.value));
        }
        object[name] = std::move(group);
    }
    // Keys and names come from the library's files: bytes that are not UTF-8 are written as U+FFFD.
    return object.dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace corvel
