#pragma once

#include <string>
#include <vector>

#include "stats/Dimension.h"
#include "stats/SplitCount.h"
#include "stats/WhereClause.h"

namespace corvel {

class DatabaseConnection;

/// Counts items by a built-in bar dimension and a built-in split dimension the fast way: one pass
/// over the matching rows tallies every distinct combination of the raw columns the two dimensions
/// read, then their SQL names each combination once, and the counts are summed per pair of bar key
/// and split value. The rows are those of the split-count query, in no particular order.
class SplitValueCounter {
public:
    /// `columns` are the select expressions of the raw columns, each ending " AS <column name>".
    SplitValueCounter(const Dimension& bar, const Dimension& split, std::vector<std::string> columns);

    std::vector<SplitCount> count(DatabaseConnection& db, const WhereClause& where) const;

private:
    const Dimension& m_bar;
    const Dimension& m_split;
    std::vector<std::string> m_columns;
};

} // namespace corvel
