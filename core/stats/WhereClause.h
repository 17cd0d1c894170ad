#pragma once

#include <set>
#include <string>
#include <vector>

#include "stats/FilterSet.h"
#include "stats/SqlQuery.h"

namespace corvel {

/// The fields of a filter set that a query applies.
enum class FilterPart { sources, mediaKinds, lens, dateRange };

/// The SQL conditions of a filter set over `media_item m`, and their arguments in placeholder order.
struct WhereClause {
    std::vector<std::string> conditions;
    std::vector<SqlArgument> arguments;

    /// Conditions for the asked parts, in the order sources, media kinds, lens, date range. Ids are
    /// bound in ascending order and kinds by ascending text; an empty id or kind set matches no row.
    static WhereClause of(const FilterSet& filter, const std::set<FilterPart>& parts);

    /// The conditions joined with " AND ".
    std::string joined() const;
};

} // namespace corvel
