#pragma once

#include <set>
#include <string>
#include <vector>

#include "stats/FilterSet.h"
#include "stats/SqlQuery.h"

namespace corvel {

/// The fields of a filter set that a query applies.
enum class FilterPart { sources, mediaKinds, lens, dateRange };

/// Whether the source condition may lead the planner to the month index.
enum class SourceIndexUse { allowed, avoided };

/// The SQL conditions of a filter set over `media_item m`, and their arguments in placeholder order.
struct WhereClause {
    std::vector<std::string> conditions;
    std::vector<SqlArgument> arguments;

    /// Conditions for the asked parts, in the order sources, media kinds, lens, date range. Ids are
    /// bound in ascending order and kinds by ascending text; an empty id or kind set matches no row.
    /// With the index avoided the source condition is written "+m.source_id IN (…)": the same rows,
    /// but the planner scans the table instead of fetching every row through the month index.
    static WhereClause of(const FilterSet& filter, const std::set<FilterPart>& parts,
        SourceIndexUse sourceIndex = SourceIndexUse::allowed);

    /// The conditions joined with " AND ".
    std::string joined() const;
};

} // namespace corvel
