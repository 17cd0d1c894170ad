#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/CleanUp.h"
#include "vocabulary/DeviceClasses.h"
#include "vocabulary/PhoneCameras.h"

struct sqlite3_context;
struct sqlite3_value;

namespace corvel {

class DatabaseConnection;

/// The camera vocabulary as the store's custom SQL functions (corvel_brand, corvel_camera, ...).
/// Each distinct input is computed once and kept in a memo cache of at most `memoCapacity` entries;
/// the caches are only locked for one lookup or one store, never while a value is computed.
namespace CleanUpFunctions {

inline constexpr std::size_t memoCapacity = 10000;

/// Everything the SQL functions need to know about one (make, model) pair.
struct CameraInfo {
    std::optional<std::string> brand;
    std::optional<std::string> cameraKey;
    DeviceClass deviceClass = DeviceClass::unknown;
    std::optional<double> cropFactor;

    bool operator==(const CameraInfo&) const = default;
};

struct FunctionDefinition {
    const char* name;
    int argumentCount;
    void (*body)(sqlite3_context*, int, sqlite3_value**);
};

/// The eight functions in registration order.
const std::vector<FunctionDefinition>& all();

/// Adds every function to the connection as deterministic UTF-8 functions with a fixed number of
/// arguments. Throws the database error if SQLite refuses one.
void registerFunctions(DatabaseConnection& db);

/// The memoised record of a camera, never null. Text that is not valid UTF-8 counts as absent.
std::shared_ptr<const CameraInfo> cameraInfo(OptionalText make, OptionalText model);

/// The lens name the statistics show: the phone lens label of an iPhone's or iPad's lens, else the
/// trimmed lens text; absent for a missing, blank or malformed text. Memoised.
std::optional<std::string> lensName(OptionalText lens);

/// The phone-camera role of a photo; absent unless the camera is a phone with a lens text. Memoised.
std::optional<PhoneCamera> phoneCamera(
    OptionalText make, OptionalText model, OptionalText lens, std::optional<double> focalLength);

/// The number of entries the three memo caches hold together.
std::size_t memoEntryCount();

} // namespace CleanUpFunctions

} // namespace corvel
