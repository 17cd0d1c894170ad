#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "store/MediaItem.h"

namespace corvel {

/// Answers offline in which country a position lies, from country shapes read once from a JSON
/// resource. A missing or malformed resource leaves it without shapes: every lookup answers none.
/// Answers are cached per cell of a thousandth of a degree. Safe to use from any thread.
class CountryLookup {
public:
    struct Country {
        std::string code; ///< ISO 3166-1 alpha-2, empty when the shape has none
        std::string name;
        friend bool operator==(const Country&, const Country&) = default;
    };

    /// The process-wide lookup over countries.json of the program's resource folder,
    /// loaded on first use.
    static CountryLookup& shared();

    /// A lookup over the shapes of the given resource file.
    explicit CountryLookup(const std::filesystem::path& resource);

    CountryLookup(const CountryLookup&) = delete;
    CountryLookup& operator=(const CountryLookup&) = delete;

    /// The country at (latitude, longitude) in degrees, north and east positive; none at sea more
    /// than 10 km from every coast and for positions that are not finite or out of range.
    std::optional<Country> country(double latitude, double longitude) const;

    /// Fills the item's country from its position, unless it already has a country code or name
    /// or lacks a coordinate. An empty code leaves `countryCode` absent.
    void fillCountry(MediaItem& item) const;

    /// The number of shapes that were loaded.
    std::size_t shapeCount() const { return m_shapes.size(); }

    /// The number of cells answered so far.
    std::size_t cachedCellCount() const;

private:
    // Bounds of a ring or polygon, made at load time so that the search can pass over parts that
    // cannot matter for a point without changing any answer.
    struct Box {
        double minLon, minLat, maxLon, maxLat;
    };
    struct Ring {
        std::vector<double> coordinates; // lon, lat, lon, lat, ...
        Box box;
    };
    struct Polygon {
        std::vector<Ring> rings;
        Box box;
    };
    struct Shape {
        Country country;
        Box bbox; // as the resource gives it
        std::vector<Polygon> polygons;
    };
    struct Cell {
        std::int32_t latitude;
        std::int32_t longitude;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& cell) const noexcept;
    };

    static std::vector<Shape> load(const std::filesystem::path& resource);
    static std::optional<std::vector<Polygon>> polygonsOf(const nlohmann::json& json);
    static bool holds(const Box& box, double latitude, double longitude, double margin = 0);
    std::optional<std::size_t> uncachedCountry(double latitude, double longitude) const;
    static bool contains(const Shape& shape, double latitude, double longitude);
    static double distance(const Shape& shape, double latitude, double longitude, double limit);

    const std::vector<Shape> m_shapes;
    mutable std::mutex m_cacheMutex;
    // The index of the shape that answers a cell, or none.
    mutable std::unordered_map<Cell, std::optional<std::size_t>, CellHash> m_cache;
};

} // namespace corvel
