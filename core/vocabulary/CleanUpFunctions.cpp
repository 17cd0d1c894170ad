/*
 * Registers SQL functions that give queries the cleaned brand, camera, lens and focal length
 * values, and keeps camera, lens and phone results in three process-wide memo caches. A cached
 * call turns its SQL values into borrowed views, looks these up, and computes and stores a result
 * on a miss. cameraInfo() is the shared middle step: the brand, camera and phone functions read
 * its record, and phoneCamera() asks it whether the device is a phone before classifying the lens.
 * Each cache has its own lock, so threads can share it.
 */
#include "vocabulary/CleanUpFunctions.h"

#include "platform/DatabaseConnection.h"
#include "platform/Hasher.h"
#include "vocabulary/FocalLengths.h"
#include "vocabulary/UnicodeText.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <unordered_map>

namespace corvel::CleanUpFunctions {

namespace {

// ---- Memo cache keys. Lookups use views of the SQL arguments; only a miss copies them.

OptionalText view(const std::optional<std::string>& text)
{
    // The view borrows the string's bytes, so the optional passed in must outlive it.
    return text ? OptionalText(*text) : std::nullopt;
}

std::optional<std::string> owned(OptionalText text)
{
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

struct PairView {
    OptionalText make;
    OptionalText model;
};

struct Pair {
    std::optional<std::string> make;
    std::optional<std::string> model;

    PairView asView() const { return {view(make), view(model)}; }
};

// is_transparent here and in PairEqual lets the map be searched with a PairView, without building
// a Pair. This works only if a Pair and its view hash alike, so the Pair overload goes through
// asView().
struct PairHash {
    using is_transparent = void;
    std::size_t operator()(const PairView& key) const
    {
        Hasher hasher;
        hasher.combine(key.make);
        hasher.combine(key.model);
        return static_cast<std::size_t>(hasher.finalize());
    }
    std::size_t operator()(const Pair& key) const { return (*this)(key.asView()); }
};

struct PairEqual {
    using is_transparent = void;
    // Optionals compare absent and empty as different, so a missing make and an empty one are
    // separate keys.
    static bool same(const PairView& a, const PairView& b) { return a.make == b.make && a.model == b.model; }
    bool operator()(const Pair& a, const Pair& b) const { return same(a.asView(), b.asView()); }
    bool operator()(const PairView& a, const Pair& b) const { return same(a, b.asView()); }
    bool operator()(const Pair& a, const PairView& b) const { return same(a.asView(), b); }
};

// Everything phoneCamera() computes from is part of the key; an input left out would let one
// photo's role be returned for another.
struct PhoneInputView {
    OptionalText make;
    OptionalText model;
    OptionalText lens;
    std::optional<double> focalLength;
};

struct PhoneInput {
    std::optional<std::string> make;
    std::optional<std::string> model;
    std::optional<std::string> lens;
    std::optional<double> focalLength;

    PhoneInputView asView() const { return {view(make), view(model), view(lens), focalLength}; }
};

struct PhoneInputHash {
    using is_transparent = void;
    std::size_t operator()(const PhoneInputView& key) const
    {
        Hasher hasher;
        hasher.combine(key.make);
        hasher.combine(key.model);
        hasher.combine(key.lens);
        hasher.combine(key.focalLength);
        return static_cast<std::size_t>(hasher.finalize());
    }
    std::size_t operator()(const PhoneInput& key) const { return (*this)(key.asView()); }
};

struct PhoneInputEqual {
    using is_transparent = void;
    static bool same(const PhoneInputView& a, const PhoneInputView& b)
    {
        return a.make == b.make && a.model == b.model && a.lens == b.lens && a.focalLength == b.focalLength;
    }
    bool operator()(const PhoneInput& a, const PhoneInput& b) const { return same(a.asView(), b.asView()); }
    bool operator()(const PhoneInputView& a, const PhoneInput& b) const { return same(a, b.asView()); }
    bool operator()(const PhoneInput& a, const PhoneInputView& b) const { return same(a.asView(), b); }
};

// One overload serves both the stored std::string and the looked-up view, as a string converts to
// a view of the same bytes.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A hash map behind its own lock, holding at most `memoCapacity` entries: when full it starts
// afresh, which keeps memory bounded without bookkeeping on every lookup (a library rarely has that
// many distinct values, so the caches seldom refill). Values are shared, so one handed out stays
// valid after the cache has let it go.
template <typename Key, typename Value, typename Hash, typename Equal> class MemoCache {
public:
    // The lock covers only the lookup. Callers compute on a miss without it, so a slow computation
    // doesn't hold up other threads.
    template <typename View> std::shared_ptr<const Value> find(const View& key)
    {
        const std::lock_guard lock(m_mutex);
        const auto hit = m_entries.find(key);
        return hit == m_entries.end() ? nullptr : hit->second;
    }

    // Two threads that missed the same key computed equal values: the first one stored stays.
    std::shared_ptr<const Value> store(Key key, Value value)
    {
        // The value is allocated before the lock is taken, which keeps the locked part short.
        auto shared = std::make_shared<const Value>(std::move(value));
        const std::lock_guard lock(m_mutex);
        // Clearing comes before the insertion, so that the new entry survives it and the size
        // stays within the limit.
        if (m_entries.size() >= memoCapacity) {
            m_entries.clear();
        }
        return m_entries.try_emplace(std::move(key), std::move(shared)).first->second;
    }

    std::size_t size()
    {
        const std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

private:
    std::mutex m_mutex;
    std::unordered_map<Key, std::shared_ptr<const Value>, Hash, Equal> m_entries;
};

// A function-local static is built on first use, and C++ guarantees a single construction even
// when several threads arrive at once.
auto& cameraCache()
{
    static MemoCache<Pair, CameraInfo, PairHash, PairEqual> cache;
    return cache;
}

auto& lensCache()
{
    static MemoCache<std::string, std::string, TextHash, std::equal_to<>> cache;
    return cache;
}

// The stored value is itself optional, so "no role" is remembered too: a null pointer from find()
// means not yet computed, a pointer to an empty optional means computed without a role.
auto& phoneCache()
{
    static MemoCache<PhoneInput, std::optional<PhoneCamera>, PhoneInputHash, PhoneInputEqual> cache;
    return cache;
}

// ---- Computing on a miss.

OptionalText usable(OptionalText text)
{
    // Text that isn't valid UTF-8 is treated as absent, so the vocabulary code called with the
    // result gets only valid text.
    return text && UnicodeText::isValidUtf8(*text) ? text : std::nullopt;
}

CameraInfo computeCameraInfo(OptionalText make, OptionalText model)
{
    make = usable(make);
    model = usable(model);
    return CameraInfo{CleanUp::brand(make, model), CleanUp::cameraKey(make, model),
        DeviceClasses::classify(make, model), cropFactor(make, model)};
}

bool isAsciiGraphic(char c)
{
    // Bytes from 0x80 up fail for either signedness of char: they are negative or above 0x7F. So a
    // lens with a non-ASCII first or last character takes the ICU path.
    return c > ' ' && c < 0x7F;
}

// The trimmed lens text, or absent when nothing usable is left. Most lens texts begin and end with
// a printable ASCII character and are trimmed already; only the others go through ICU.
std::optional<std::string_view> trimmedLens(std::string_view lens, std::string& storage)
{
    // The result points into lens or into storage, so both must outlive it. This shortcut leaves
    // the bytes in the middle unchecked; cachedLensName() checks them on a miss.
    if (!lens.empty() && isAsciiGraphic(lens.front()) && isAsciiGraphic(lens.back())) {
        return lens;
    }
    if (!UnicodeText::isValidUtf8(lens)) {
        return std::nullopt;
    }
    storage = UnicodeText::trimmed(lens);
    if (storage.empty()) {
        return std::nullopt;
    }
    return std::string_view(storage);
}

std::shared_ptr<const std::string> cachedLensName(OptionalText lens)
{
    if (!lens) {
        return nullptr;
    }
    std::string storage;
    const std::optional<std::string_view> trimmed = trimmedLens(*lens, storage);
    if (!trimmed) {
        return nullptr;
    }
    // A hit needs no UTF-8 check, as only texts that passed it are stored. The trimmed text is the
    // key, so " X " and "X" share one entry.
    if (auto hit = lensCache().find(*trimmed)) {
        return hit;
    }
    if (!UnicodeText::isValidUtf8(*trimmed)) {
        return nullptr;
    }
    // A lens without a phone label keeps its trimmed text as its name.
    std::string name = phoneLensLabel(*trimmed).value_or(std::string(*trimmed));
    return lensCache().store(std::string(*trimmed), std::move(name));
}

// ---- SQL argument conversion and results.

OptionalText textArgument(sqlite3_value* value)
{
    // Blobs are read as text, while numbers and NULL count as absent. A null pointer, which SQLite
    // gives for an empty blob, becomes empty text and not absent. The view borrows SQLite's memory
    // and is good only during the function call.
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // The length is asked for after the text, because sqlite3_value_text() may convert the
        // value and change its byte count.
        const int bytes = sqlite3_value_bytes(value);
        return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_value_blob(value));
        const int bytes = sqlite3_value_bytes(value);
        return blob ? std::string_view(blob, static_cast<std::size_t>(bytes)) : std::string_view();
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> numberArgument(sqlite3_value* value)
{
    // Text isn't converted: '35' counts as absent.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    default:
        return std::nullopt;
    }
}

bool isPositive(std::optional<double> value)
{
    return value && *value > 0;
}

void resultText(sqlite3_context* context, std::optional<std::string_view> text)
{
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, which is needed because
    // callers pass views into records or temporaries that may be gone afterwards.
    sqlite3_result_text64(context, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::shared_ptr<const CameraInfo> cameraArgument(sqlite3_value** arguments)
{
    return cameraInfo(textArgument(arguments[0]), textArgument(arguments[1]));
}

void brandFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // The temporary pointer keeps the record alive until the end of the full expression, so the
    // view is valid while resultText() copies it.
    resultText(context, view(cameraArgument(arguments)->brand));
}

void cameraFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    resultText(context, view(cameraArgument(arguments)->cameraKey));
}

void isPhoneFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3_result_int(context, DeviceClasses::isPhone(cameraArgument(arguments)->deviceClass) ? 1 : 0);
}

void focal35Function(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // The arguments are make, model, focal length and 35 mm equivalent. With 50 and no equivalent,
    // the crop factor is looked up; with an equivalent of 75, or without a positive focal length,
    // the lookup is skipped.
    const std::optional<double> focalLength35 = numberArgument(arguments[3]);
    const std::optional<double> focalLength = numberArgument(arguments[2]);
    // The camera record is only needed when the file carries no equivalent of its own.
    const std::optional<double> crop
        = isPositive(focalLength35) || !isPositive(focalLength) ? std::nullopt : cameraArgument(arguments)->cropFactor;
    const std::optional<double> result = focal35WithCropFactor(crop, focalLength, focalLength35);
    if (result) {
        sqlite3_result_double(context, *result);
    } else {
        sqlite3_result_null(context);
    }
}

void focalBucketFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const std::optional<double> millimetres = numberArgument(arguments[0]);
    resultText(context, isPositive(millimetres) ? std::optional(focalBucketLabel(*millimetres)) : std::nullopt);
}

void focalLengthFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const std::optional<double> millimetres = numberArgument(arguments[0]);
    // Zero and negative numbers give NULL just as a missing value does.
    if (!isPositive(millimetres)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, focalLengthLabel(*millimetres));
}

void lensFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto name = cachedLensName(textArgument(arguments[0]));
    resultText(context, name ? std::optional<std::string_view>(*name) : std::nullopt);
}

void phoneCameraFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const std::optional<PhoneCamera> role = phoneCamera(textArgument(arguments[0]), textArgument(arguments[1]),
        textArgument(arguments[2]), numberArgument(arguments[3]));
    resultText(context, role ? std::optional(PhoneCameras::rawValue(*role)) : std::nullopt);
}

} // namespace

// Each count must cover the indices its function reads, because SQLite calls it with exactly that
// many arguments.
const std::vector<FunctionDefinition>& all()
{
    static const std::vector<FunctionDefinition> functions{
        {"corvel_brand", 2, &brandFunction},
        {"corvel_camera", 2, &cameraFunction},
        {"corvel_is_phone", 2, &isPhoneFunction},
        {"corvel_focal35", 4, &focal35Function},
        {"corvel_focal_bucket", 1, &focalBucketFunction},
        {"corvel_focal_length", 1, &focalLengthFunction},
        {"corvel_lens", 1, &lensFunction},
        {"corvel_phone_camera", 4, &phoneCameraFunction},
    };
    return functions;
}

void registerFunctions(DatabaseConnection& db)
{
    for (const FunctionDefinition& function : all()) {
        // SQLITE_DETERMINISTIC promises the same result for the same arguments, which lets SQLite
        // call a function less often and allows it in indexes. A function that read a setting or
        // the clock would break the promise. Registration holds for this connection alone.
        const int code = sqlite3_create_function_v2(db.handle(), function.name, function.argumentCount,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function.body, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            throw SQLite::Exception(db.handle(), code);
        }
    }
}

std::shared_ptr<const CameraInfo> cameraInfo(OptionalText make, OptionalText model)
{
    // The key holds the raw arguments, before usable() filters them, so broken text is also found
    // again while its entry stays cached.
    const PairView key{make, model};
    if (auto hit = cameraCache().find(key)) {
        return hit;
    }
    CameraInfo computed = computeCameraInfo(make, model);
    return cameraCache().store(Pair{owned(make), owned(model)}, std::move(computed));
}

std::optional<std::string> lensName(OptionalText lens)
{
    const auto name = cachedLensName(lens);
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

std::optional<PhoneCamera> phoneCamera(
    OptionalText make, OptionalText model, OptionalText lens, std::optional<double> focalLength)
{
    const PhoneInputView key{make, model, lens, focalLength};
    if (const auto hit = phoneCache().find(key)) {
        return *hit;
    }
    std::optional<PhoneCamera> role;
    // For a device that isn't a phone, classifyDevice() isn't called and the empty role is stored.
    if (DeviceClasses::isPhone(cameraInfo(make, model)->deviceClass)) {
        role = PhoneCameras::classifyDevice(usable(make), usable(model), usable(lens), focalLength);
    }
    phoneCache().store(PhoneInput{owned(make), owned(model), owned(lens), focalLength}, role);
    return role;
}

std::size_t memoEntryCount()
{
    // Each size is read under its own lock in turn, so the sum is no single snapshot while other
    // threads add entries.
    return cameraCache().size() + lensCache().size() + phoneCache().size();
}

} // namespace corvel::CleanUpFunctions
