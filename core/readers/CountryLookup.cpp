#include "readers/CountryLookup.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

namespace corvel {

namespace {

using Json = nlohmann::json;

constexpr double kPi = 3.141592653589793;
constexpr double kNearestKilometres = 10;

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

std::optional<std::vector<std::vector<std::vector<double>>>> polygonsOf(const Json& json)
{
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<std::vector<std::vector<double>>> polygons;
    for (const Json& polygon : json) {
        if (!polygon.is_array()) {
            return std::nullopt;
        }
        std::vector<std::vector<double>> rings;
        for (const Json& ring : polygon) {
            auto coordinates = numbers(ring);
            if (!coordinates) {
                return std::nullopt;
            }
            rings.push_back(std::move(*coordinates));
        }
        polygons.push_back(std::move(rings));
    }
    return polygons;
}

double degreesToRadians(double degrees)
{
    return degrees * kPi / 180;
}

} // namespace

CountryLookup& CountryLookup::shared()
{
    static CountryLookup lookup(std::filesystem::path(CORVEL_RESOURCE_DIR) / "countries.json");
    return lookup;
}

CountryLookup::CountryLookup(const std::filesystem::path& resource)
    : m_shapes(load(resource))
{
}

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
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("countries")
        || !root["countries"].is_array()) {
        return {};
    }
    std::vector<Shape> shapes;
    for (const Json& entry : root["countries"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()
            || !entry.contains("bbox") || !entry.contains("polygons")) {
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
            Shape{std::move(country), (*bbox)[0], (*bbox)[1], (*bbox)[2], (*bbox)[3], std::move(*polygons)});
    }
    return shapes;
}

std::size_t CountryLookup::CellHash::operator()(const Cell& cell) const noexcept
{
    const auto latitude = static_cast<std::uint32_t>(cell.latitude);
    const auto longitude = static_cast<std::uint32_t>(cell.longitude);
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(latitude) << 32) | longitude);
}

std::optional<CountryLookup::Country> CountryLookup::country(double latitude, double longitude) const
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90
        || std::fabs(longitude) > 180) {
        return std::nullopt;
    }
    const Cell cell{static_cast<std::int32_t>(std::round(latitude * 1000)),
        static_cast<std::int32_t>(std::round(longitude * 1000))};
    std::optional<std::size_t> answer;
    bool cached = false;
    {
        const std::lock_guard lock(m_cacheMutex);
        if (const auto it = m_cache.find(cell); it != m_cache.end()) {
            answer = it->second;
            cached = true;
        }
    }
    if (!cached) {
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

std::optional<std::size_t> CountryLookup::uncachedCountry(double latitude, double longitude) const
{
    for (std::size_t index = 0; index < m_shapes.size(); ++index) {
        const Shape& shape = m_shapes[index];
        if (shape.minLon <= longitude && longitude <= shape.maxLon && shape.minLat <= latitude
            && latitude <= shape.maxLat && contains(shape, latitude, longitude)) {
            return index;
        }
    }
    const double margin = (10.0 / 111.0) / std::max(std::cos(degreesToRadians(latitude)), 0.1);
    std::optional<std::size_t> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < m_shapes.size(); ++index) {
        const Shape& shape = m_shapes[index];
        if (longitude < shape.minLon - margin || longitude > shape.maxLon + margin
            || latitude < shape.minLat - margin || latitude > shape.maxLat + margin) {
            continue;
        }
        const double kilometres = distance(shape, latitude, longitude);
        if (kilometres <= kNearestKilometres && (!best || kilometres < bestDistance)) {
            best = index;
            bestDistance = kilometres;
        }
    }
    return best;
}

// Even-odd rule over all rings of a polygon, so inner rings cut holes; the first polygon that
// holds the point decides.
bool CountryLookup::contains(const Shape& shape, double latitude, double longitude)
{
    for (const auto& polygon : shape.polygons) {
        bool inside = false;
        for (const auto& ring : polygon) {
            const std::size_t points = ring.size() / 2;
            if (points < 3) {
                continue;
            }
            for (std::size_t i = 0, j = points - 1; i < points; j = i++) {
                const double lonI = ring[2 * i];
                const double latI = ring[2 * i + 1];
                const double lonJ = ring[2 * j];
                const double latJ = ring[2 * j + 1];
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
double CountryLookup::distance(const Shape& shape, double latitude, double longitude)
{
    const double kx = 111.32 * std::cos(degreesToRadians(latitude));
    const double ky = 110.57;
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& polygon : shape.polygons) {
        for (const auto& ring : polygon) {
            const std::size_t points = ring.size() / 2;
            if (points < 2) {
                continue;
            }
            for (std::size_t i = 0; i < points; ++i) {
                const std::size_t next = (i + 1) % points;
                const double ax = (ring[2 * i] - longitude) * kx;
                const double ay = (ring[2 * i + 1] - latitude) * ky;
                const double gx = (ring[2 * next] - longitude) * kx - ax;
                const double gy = (ring[2 * next + 1] - latitude) * ky - ay;
                const double lengthSquared = gx * gx + gy * gy;
                const double t
                    = lengthSquared > 0 ? std::clamp(-(ax * gx + ay * gy) / lengthSquared, 0.0, 1.0) : 0.0;
                nearest = std::min(nearest, std::hypot(ax + t * gx, ay + t * gy));
            }
        }
    }
    return nearest;
}

} // namespace corvel
