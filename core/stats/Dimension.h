#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Hasher.h"
#include "stats/GroupCount.h"

namespace corvel {

/// What items are grouped by: an SQL expression over one row of `media_item` (alias `m`) whose
/// value is the group key, NULL standing for the unknown key.
struct Dimension {
    /// How the keys of a result are ordered. `fixed` carries the keys in the order to show them.
    class Ordering {
    public:
        enum class Kind { countDescending, keyAscending, numericAscending, fixed };

        static Ordering countDescending() { return Ordering(Kind::countDescending, {}); }
        static Ordering keyAscending() { return Ordering(Kind::keyAscending, {}); }
        static Ordering numericAscending() { return Ordering(Kind::numericAscending, {}); }
        static Ordering fixed(std::vector<std::string> keys) { return Ordering(Kind::fixed, std::move(keys)); }

        Kind kind() const noexcept { return m_kind; }
        /// The keys of a `fixed` ordering; empty for the other kinds.
        const std::vector<std::string>& fixedKeys() const noexcept { return m_keys; }

        friend bool operator==(const Ordering&, const Ordering&) = default;

    private:
        Ordering(Kind kind, std::vector<std::string> keys) : m_kind(kind), m_keys(std::move(keys)) { }

        Kind m_kind;
        std::vector<std::string> m_keys;
    };

    std::string id;
    std::string name;
    std::string keyExpression;
    std::string unknownKey;
    Ordering ordering = Ordering::countDescending();
    /// How many keys a summary shows before folding the rest; absent: no limit of its own.
    std::optional<int> topN;
    /// SQL condition over `m`; when present only rows meeting it are counted.
    std::optional<std::string> inclusion;

    static const Dimension& rawMake();
    static const Dimension& rawModel();
    static const Dimension& lens();
    static const Dimension& year();
    /// Months up to December of the year in which the process first built this dimension.
    static const Dimension& month();
    static const Dimension& country();
    static const Dimension& aperture();
    static const Dimension& brand();
    static const Dimension& camera();
    static const Dimension& phoneCamera();
    static const Dimension& lensName();
    static const Dimension& focalRange();
    /// Focal ranges of the 35 mm values written in the files; not in `builtIn()`.
    static const Dimension& focalRangeFileOnly();
    static const Dimension& focalLength();
    static const Dimension& focalLength35();

    /// The fourteen dimensions of the registry, in their fixed order.
    static const std::vector<Dimension>& builtIn();

    /// Applies a `fixed` ordering: listed keys in list order, then other known keys in their
    /// incoming order, then the unknown rows. Other orderings leave the rows as the SQL gave them.
    std::vector<GroupCount> orderCounts(std::vector<GroupCount> counts) const;

    friend bool operator==(const Dimension&, const Dimension&) = default;
};

/// December of the current Gregorian year in local time ("2026-12"): the latest month counted.
/// Computed afresh at each call.
std::string monthKeyCap();

} // namespace corvel

template <> struct std::hash<corvel::Dimension::Ordering> {
    std::size_t operator()(const corvel::Dimension::Ordering& ordering) const noexcept
    {
        corvel::Hasher hasher;
        hasher.combine(ordering.kind());
        for (const std::string& key : ordering.fixedKeys()) {
            hasher.combine(key);
        }
        return static_cast<std::size_t>(hasher.finalize());
    }
};

template <> struct std::hash<corvel::Dimension> {
    std::size_t operator()(const corvel::Dimension& dimension) const noexcept
    {
        corvel::Hasher hasher;
        hasher.combine(dimension.id);
        hasher.combine(dimension.name);
        hasher.combine(dimension.keyExpression);
        hasher.combine(dimension.unknownKey);
        hasher.combine(dimension.ordering);
        hasher.combine(dimension.topN);
        hasher.combine(dimension.inclusion);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
