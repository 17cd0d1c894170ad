/*
 * Defines the built-in groupings as SQL key expressions and puts fixed-order results into display
 * order. Each accessor builds its dimension on the first call and hands out the same object
 * afterwards. Expressions yield NULL for values they reject, which puts those rows under the
 * unknown key. The corvel_ functions named in the SQL are not part of SQLite, so a connection must
 * have them registered before it runs these expressions.
 */
#include "stats/Dimension.h"

#include "stats/DecimalText.h"
#include "vocabulary/FocalLengths.h"

#include <algorithm>
#include <ctime>

namespace corvel {

namespace {

// A constant, not a std::string: the built-in dimensions may be first reached while other files
// are still being initialised.
constexpr const char* yearExpression = "CASE WHEN substr(m.capture_date, 1, 4) GLOB '[0-9][0-9][0-9][0-9]'\n"
                                       "      AND CAST(substr(m.capture_date, 1, 4) AS INTEGER)\n"
                                       "          BETWEEN 1975 AND CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) "
                                       "THEN substr(m.capture_date, 1, 4) END";

// Defaults leave a dimension without a key limit and without a row condition, so most callers pass
// only the first five arguments.
Dimension make(std::string id, std::string name, std::string keyExpression, std::string unknownKey,
    Dimension::Ordering ordering, std::optional<int> topN = std::nullopt,
    std::optional<std::string> inclusion = std::nullopt)
{
    return Dimension{std::move(id), std::move(name), std::move(keyExpression), std::move(unknownKey),
        std::move(ordering), topN, std::move(inclusion)};
}

using Ordering = Dimension::Ordering;

// Copies the bucket labels in their own order, which becomes the display order of both focal range
// dimensions. A bucket key must match its label exactly to be placed by it.
std::vector<std::string> focalBucketKeys()
{
    const auto& labels = focalBucketLabels();
    return {labels.begin(), labels.end()};
}

} // namespace

std::string monthKeyCap()
{
    // The C library's broken-down time is always Gregorian, whatever calendar the user prefers, so
    // the cap agrees with the year that SQLite's strftime gives the year dimension.
    const std::time_t now = std::time(nullptr);
    // `localtime_r` fills this local struct rather than the shared one of `localtime`, so threads
    // can ask for the cap at the same time. `tm_year` counts from 1900: 126 gives "2026-12".
    std::tm local{};
    ::localtime_r(&now, &local);
    return DecimalText::format(local.tm_year + 1900) + "-12";
}

const Dimension& Dimension::rawMake()
{
    // A function-local static is initialised once, even when threads race to the first call, and
    // does not depend on the order in which source files are initialised. The accessors below
    // follow the same pattern.
    static const Dimension dimension = make("rawMake", "Make (raw)", "m.make_raw", "", Ordering::countDescending());
    return dimension;
}

const Dimension& Dimension::rawModel()
{
    static const Dimension dimension
        = make("rawModel", "Camera model (raw)", "m.model_raw", "", Ordering::countDescending(), 12);
    return dimension;
}

const Dimension& Dimension::lens()
{
    static const Dimension dimension = make("lens", "Lens", "m.lens", "", Ordering::countDescending(), 15);
    return dimension;
}

const Dimension& Dimension::year()
{
    // The SQL asks for the current year whenever a query runs, so the upper limit moves with the
    // clock although this object is built once.
    static const Dimension dimension = make("year", "Year", yearExpression, "undated", Ordering::keyAscending());
    return dimension;
}

const Dimension& Dimension::month()
{
    // The cap is pasted in as text on the first call and stays the same for the life of the
    // process. Months compare as text, so with a cap of "2026-12" the key "2027-01" becomes NULL
    // and counts as undated.
    static const Dimension dimension
        = make("month", "Month", "(CASE WHEN m.capture_month <= '" + monthKeyCap() + "' THEN m.capture_month END)",
            "undated", Ordering::keyAscending());
    return dimension;
}

const Dimension& Dimension::country()
{
    static const Dimension dimension
        = make("country", "Country", "m.country_name", "unknown", Ordering::countDescending(), 12);
    return dimension;
}

const Dimension& Dimension::aperture()
{
    // Rounding to one decimal merges near-equal values, and %g drops a trailing zero: 1.78 gives
    // "f/1.8" and 4.0 gives "f/4". A zero, negative or missing aperture gives NULL.
    static const Dimension dimension
        = make("aperture", "Aperture", "CASE WHEN m.aperture > 0 THEN printf('f/%g', round(m.aperture, 1)) END",
            "unknown", Ordering::countDescending(), 12);
    return dimension;
}

const Dimension& Dimension::brand()
{
    static const Dimension dimension
        = make("brand", "Brand", "corvel_brand(m.make_raw, m.model_raw)", "", Ordering::countDescending(), 6);
    return dimension;
}

const Dimension& Dimension::camera()
{
    static const Dimension dimension
        = make("camera", "Camera", "corvel_camera(m.make_raw, m.model_raw)", "", Ordering::countDescending(), 12);
    return dimension;
}

const Dimension& Dimension::phoneCamera()
{
    // The last argument limits the count to rows recognised as phones; without it, items from
    // other cameras would enter the result too.
    static const Dimension dimension
        = make("phoneCamera", "Phone camera", "corvel_phone_camera(m.make_raw, m.model_raw, m.lens, m.focal_length)",
            "unknown", Ordering::countDescending(), std::nullopt, "corvel_is_phone(m.make_raw, m.model_raw)");
    return dimension;
}

const Dimension& Dimension::lensName()
{
    static const Dimension dimension
        = make("lensName", "Lens", "corvel_lens(m.lens)", "", Ordering::countDescending(), 15);
    return dimension;
}

const Dimension& Dimension::focalRange()
{
    // The inner call works out a 35 mm value from the camera and both stored lengths, and the
    // outer one turns it into a bucket key. `focalRangeFileOnly` skips the inner call.
    static const Dimension dimension = make("focalRange", "Focal range",
        "corvel_focal_bucket(corvel_focal35(m.make_raw, m.model_raw, m.focal_length, m.focal_length_35))", "unknown",
        Ordering::fixed(focalBucketKeys()));
    return dimension;
}

const Dimension& Dimension::focalRangeFileOnly()
{
    static const Dimension dimension = make("focalRangeFileOnly", "Focal range (file values)",
        "corvel_focal_bucket(m.focal_length_35)", "unknown", Ordering::fixed(focalBucketKeys()));
    return dimension;
}

const Dimension& Dimension::focalLength()
{
    static const Dimension dimension = make(
        "focalLength", "Focal length", "corvel_focal_length(m.focal_length)", "unknown", Ordering::numericAscending());
    return dimension;
}

const Dimension& Dimension::focalLength35()
{
    static const Dimension dimension = make("focalLength35", "Focal length, 35mm equivalent",
        "corvel_focal_length(corvel_focal35(m.make_raw, m.model_raw, m.focal_length, m.focal_length_35))", "unknown",
        Ordering::numericAscending());
    return dimension;
}

const std::vector<Dimension>& Dimension::builtIn()
{
    // The list holds copies, made when it is first asked for. Its order is the order in which the
    // registry takes the dimensions in.
    static const std::vector<Dimension> dimensions{rawMake(), rawModel(), lens(), year(), month(), country(),
        aperture(), brand(), camera(), phoneCamera(), lensName(), focalRange(), focalLength(), focalLength35()};
    return dimensions;
}

std::vector<GroupCount> Dimension::orderCounts(std::vector<GroupCount> counts) const
{
    if (ordering.kind() != Ordering::Kind::fixed) {
        return counts;
    }
    const std::vector<std::string>& keys = ordering.fixedKeys();
    // A key that is not listed gets the position `keys.size()`, behind every listed one.
    const auto position
        = [&keys](const GroupCount& count) { return std::find(keys.begin(), keys.end(), count.key) - keys.begin(); };
    // Unknown rows go last whatever their key. Stability matters for unlisted keys, which all tie:
    // with the list A, B, the rows B, X, unknown, A, W come out as A, B, X, W, unknown.
    std::stable_sort(counts.begin(), counts.end(), [&](const GroupCount& a, const GroupCount& b) {
        if (a.isUnknown != b.isUnknown) {
            return b.isUnknown;
        }
        return position(a) < position(b);
    });
    return counts;
}

} // namespace corvel
