/*
 * Finds the country for a position by testing it against polygons loaded once from JSON. A lookup
 * rounds the position to a cell and asks the cache; on a miss it searches for a shape that
 * contains the cell's point, then for the nearest shape within a few kilometres. Boxes around
 * shapes, polygons and rings spare most of the edge arithmetic. The shapes never change after
 * construction and are read without a lock, while the cache is guarded by its mutex.
 */
#include "readers/CountryLookup.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/ResourceFolder.h"

namespace corvel {

namespace {

using Json = nlohmann::json;

constexpr double kPi = 3.141592653589793;
// The margin in uncachedCountry spells out the same 10 km, so the two must change together.
constexpr double kNearestKilometres = 10;

// One element that is not a number rejects the whole array; skipping it would shift the longitude
// and latitude pairs that follow.
std::optional<std::vector<double>> numbers(const Json& json)
{
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<double> values;
    values.reserve(json.size());
    for (const Json& value : json) {
        if (!value.is_number()) {
            return std::nullopt;
        }
        values.push_back(value.get<double>());
    }
    return values;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double degreesToRadians(double degrees)
{
    return degrees * kPi / 180;
}

} // namespace

CountryLookup& CountryLookup::shared()
{
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static CountryLookup lookup(ResourceFolder::path() / "countries.json");
    return lookup;
}

CountryLookup::CountryLookup(const std::filesystem::path& resource) : m_shapes(load(resource))
{ }

// The nesting is polygons, then rings, then a flat list of numbers. One malformed part rejects the
// whole set, so a country is never loaded with pieces missing.
std::optional<std::vector<CountryLookup::Polygon>> CountryLookup::polygonsOf(const Json& json)
{
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<Polygon> polygons;
    for (const Json& rings : json) {
        if (!rings.is_array()) {
            return std::nullopt;
        }
        // The box starts inside out, so the first point sets both bounds. A ring without points
        // keeps such a box, which holds nothing and leaves the polygon's box unchanged when
        // merged.
        Polygon polygon{{}, Box{kInfinity, kInfinity, -kInfinity, -kInfinity}};
        for (const Json& coordinates : rings) {
            auto values = numbers(coordinates);
            if (!values) {
                return std::nullopt;
            }
            Ring ring{std::move(*values), Box{kInfinity, kInfinity, -kInfinity, -kInfinity}};
            // Writing the test as i + 1 keeps an empty list from wrapping around and ignores an
            // unpaired last number: five numbers give two points.
            for (std::size_t i = 0; i + 1 < ring.coordinates.size(); i += 2) {
                ring.box.minLon = std::min(ring.box.minLon, ring.coordinates[i]);
                ring.box.maxLon = std::max(ring.box.maxLon, ring.coordinates[i]);
                ring.box.minLat = std::min(ring.box.minLat, ring.coordinates[i + 1]);
                ring.box.maxLat = std::max(ring.box.maxLat, ring.coordinates[i + 1]);
            }
            polygon.box.minLon = std::min(polygon.box.minLon, ring.box.minLon);
            polygon.box.maxLon = std::max(polygon.box.maxLon, ring.box.maxLon);
            polygon.box.minLat = std::min(polygon.box.minLat, ring.box.minLat);
            polygon.box.maxLat = std::max(polygon.box.maxLat, ring.box.maxLat);
            polygon.rings.push_back(std::move(ring));
        }
        polygons.push_back(std::move(polygon));
    }
    return polygons;
}

// A failure of the file as a whole gives no shapes, while a malformed entry is skipped alone. The
// order of the entries is kept and matters, because the first shape containing a point wins.
std::vector<CountryLookup::Shape> CountryLookup::load(const std::filesystem::path& resource)
{
    std::ifstream in(resource, std::ios::binary);
    if (!in) {
        return {};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return {};
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("countries") || !root["countries"].is_array()) {
        return {};
    }
    std::vector<Shape> shapes;
    for (const Json& entry : root["countries"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("bbox")
            || !entry.contains("polygons")) {
            continue;
        }
        const auto bbox = numbers(entry["bbox"]);
        auto polygons = polygonsOf(entry["polygons"]);
        if (!bbox || bbox->size() != 4 || !polygons) {
            continue;
        }
        const auto iso = entry.find("iso");
        Country country{iso != entry.end() && iso->is_string() ? iso->get<std::string>() : std::string(),
            entry["name"].get<std::string>()};
        shapes.push_back(
            Shape{std::move(country), Box{(*bbox)[0], (*bbox)[1], (*bbox)[2], (*bbox)[3]}, std::move(*polygons)});
    }
    return shapes;
}

bool CountryLookup::holds(const Box& box, double latitude, double longitude, double margin)
{
    return box.minLon - margin <= longitude && longitude <= box.maxLon + margin && box.minLat - margin <= latitude
           && latitude <= box.maxLat + margin;
}

// Both halves become unsigned 32-bit values before they are joined; otherwise the sign bits of a
// negative longitude would overwrite the latitude. Latitude 1 and longitude -1 give 0x1FFFFFFFF.
std::size_t CountryLookup::CellHash::operator()(const Cell& cell) const noexcept
{
    const auto latitude = static_cast<std::uint32_t>(cell.latitude);
    const auto longitude = static_cast<std::uint32_t>(cell.longitude);
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(latitude) << 32) | longitude);
}

std::optional<CountryLookup::Country> CountryLookup::country(double latitude, double longitude) const
{
    // This must precede the casts below, since converting NaN or a huge value to an integer is
    // undefined. Within these ranges a cell number stays within 180000 either way.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90
        || std::fabs(longitude) > 180) {
        return std::nullopt;
    }
    const Cell cell{static_cast<std::int32_t>(std::round(latitude * 1000)),
        static_cast<std::int32_t>(std::round(longitude * 1000))};
    std::optional<std::size_t> answer;
    // Kept apart from the answer because "no country" is itself a cached result.
    bool cached = false;
    {
        const std::lock_guard lock(m_cacheMutex);
        if (const auto it = m_cache.find(cell); it != m_cache.end()) {
            answer = it->second;
            cached = true;
        }
    }
    if (!cached) {
        // The search runs without the lock, so other threads are not held up. Two threads may work
        // out the same cell, but both search from the cell's rounded position, not the caller's,
        // and store the same answer: 48.85837 is searched as 48.858.
        answer = uncachedCountry(cell.latitude / 1000.0, cell.longitude / 1000.0);
        const std::lock_guard lock(m_cacheMutex);
        m_cache.insert_or_assign(cell, answer);
    }
    return answer ? std::optional(m_shapes[*answer].country) : std::nullopt;
}

void CountryLookup::fillCountry(MediaItem& item) const
{
    if (item.countryCode || item.countryName || !item.latitude || !item.longitude) {
        return;
    }
    auto found = country(*item.latitude, *item.longitude);
    if (!found) {
        return;
    }
    item.countryName = std::move(found->name);
    if (!found->code.empty()) {
        item.countryCode = std::move(found->code);
    }
}

std::size_t CountryLookup::cachedCellCount() const
{
    const std::lock_guard lock(m_cacheMutex);
    return m_cache.size();
}

// Containment is tried over all shapes before any distance, so a point inside one country is never
// given to a close neighbour.
std::optional<std::size_t> CountryLookup::uncachedCountry(double latitude, double longitude) const
{
    for (std::size_t index = 0; index < m_shapes.size(); ++index) {
        const Shape& shape = m_shapes[index];
        if (holds(shape.bbox, latitude, longitude) && contains(shape, latitude, longitude)) {
            return index;
        }
    }
    // Converts 10 km to degrees and widens it as meridians converge: about 0.09 degrees at the
    // equator and 0.18 at latitude 60. The floor of 0.1 caps it at about 0.9 near the poles, where
    // the cosine approaches zero.
    const double margin = (10.0 / 111.0) / std::max(std::cos(degreesToRadians(latitude)), 0.1);
    std::optional<std::size_t> best;
    double bestDistance = kInfinity;
    for (std::size_t index = 0; index < m_shapes.size(); ++index) {
        const Shape& shape = m_shapes[index];
        if (!holds(shape.bbox, latitude, longitude, margin)) {
            continue;
        }
        // The limit shrinks with each better match, so later shapes can skip more rings. A result
        // above the limit is not exact, but the test below rejects it; on a tie the earlier shape
        // stays.
        const double kilometres = distance(shape, latitude, longitude, std::min(bestDistance, kNearestKilometres));
        if (kilometres <= kNearestKilometres && (!best || kilometres < bestDistance)) {
            best = index;
            bestDistance = kilometres;
        }
    }
    return best;
}

// Even-odd rule over all rings of a polygon, so inner rings cut holes; the first polygon that
// holds the point decides. A point outside a polygon's box crosses its closed rings an even number
// of times, so such a polygon is passed over.
bool CountryLookup::contains(const Shape& shape, double latitude, double longitude)
{
    for (const Polygon& polygon : shape.polygons) {
        if (!holds(polygon.box, latitude, longitude)) {
            continue;
        }
        bool inside = false;
        for (const Ring& ring : polygon.rings) {
            const auto& xy = ring.coordinates;
            const std::size_t points = xy.size() / 2;
            if (points < 3) {
                continue;
            }
            // j trails i and starts at the last point, so the closing edge is tested whether or
            // not the ring repeats its first point.
            for (std::size_t i = 0, j = points - 1; i < points; j = i++) {
                const double lonI = xy[2 * i];
                const double latI = xy[2 * i + 1];
                const double lonJ = xy[2 * j];
                const double latJ = xy[2 * j + 1];
                // The two comparisons differ only when the edge's ends have different latitudes,
                // which also keeps the division from being by zero. For an edge from (0, 0) to
                // (10, 10) and latitude 4, the crossing lies at longitude 4, so a point at
                // longitude 3 flips the state.
                if ((latI > latitude) != (latJ > latitude)
                    && longitude < (latitude - latI) * (lonJ - lonI) / (latJ - latI) + lonI) {
                    inside = !inside;
                }
            }
        }
        if (inside) {
            return true;
        }
    }
    return false;
}

// Kilometres from the point to the nearest edge of any ring, in a flat projection centred on it.
// Rings whose box lies farther than `limit` cannot bring the result to `limit` or below and are
// passed over; the result is then some distance above `limit`.
double CountryLookup::distance(const Shape& shape, double latitude, double longitude, double limit)
{
    // Kilometres per degree at the point's latitude; at 60 degrees a degree of longitude is about
    // 55.7 km.
    const double kx = 111.32 * std::cos(degreesToRadians(latitude));
    const double ky = 110.57;
    double nearest = kInfinity;
    for (const Polygon& polygon : shape.polygons) {
        for (const Ring& ring : polygon.rings) {
            const auto& xy = ring.coordinates;
            const std::size_t points = xy.size() / 2;
            if (points < 2) {
                continue;
            }
            // The gap is zero while the point lies within the box's span. For a span of 5 to 8 and
            // longitude 9 it is 1 degree, then scaled to kilometres.
            const double boxDx = std::max({0.0, ring.box.minLon - longitude, longitude - ring.box.maxLon}) * kx;
            const double boxDy = std::max({0.0, ring.box.minLat - latitude, latitude - ring.box.maxLat}) * ky;
            if (std::hypot(boxDx, boxDy) > std::min(nearest, limit)) {
                continue;
            }
            for (std::size_t i = 0; i < points; ++i) {
                const std::size_t next = (i + 1) % points;
                // The point is the origin from here on: a is the edge's start and g the vector to
                // its end.
                const double ax = (xy[2 * i] - longitude) * kx;
                const double ay = (xy[2 * i + 1] - latitude) * ky;
                const double gx = (xy[2 * next] - longitude) * kx - ax;
                const double gy = (xy[2 * next + 1] - latitude) * ky - ay;
                const double lengthSquared = gx * gx + gy * gy;
                // t is the place on the edge closest to the origin, clamped to its ends. With a =
                // (-3, 4) and g = (6, 0) it is 18 / 36 = 0.5, giving (0, 4) and a distance of 4. A
                // repeated point makes an edge of no length, and t = 0 then measures to the point
                // itself.
                const double t = lengthSquared > 0 ? std::clamp(-(ax * gx + ay * gy) / lengthSquared, 0.0, 1.0) : 0.0;
                nearest = std::min(nearest, std::hypot(ax + t * gx, ay + t * gy));
            }
        }
    }
    return nearest;
}

} // namespace corvel
