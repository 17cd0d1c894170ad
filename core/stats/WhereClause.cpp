/*
 * Turns the chosen parts of a filter set into SQL conditions with placeholders and a parallel list
 * of arguments. Each block of `of` appends its condition and its arguments together, which keeps
 * the two lists in step, and `joined` then makes one text of the conditions.
 */
#include "stats/WhereClause.h"

#include <algorithm>

namespace corvel {

namespace {

std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "?" : ", ?";
    }
    return text;
}

} // namespace

WhereClause WhereClause::of(const FilterSet& filter, const std::set<FilterPart>& parts, SourceIndexUse sourceIndex)
{
    WhereClause clause;
    // An absent id set adds no condition, whereas an empty one gives "IN ()", which SQLite accepts
    // and which matches nothing.
    if (parts.contains(FilterPart::sources) && filter.sourceIds) {
        const char* column = sourceIndex == SourceIndexUse::avoided ? "+m.source_id" : "m.source_id";
        clause.conditions.push_back(std::string(column) + " IN (" + placeholders(filter.sourceIds->size()) + ")");
        for (std::int64_t id : *filter.sourceIds) {
            clause.arguments.emplace_back(id);
        }
    }
    if (parts.contains(FilterPart::mediaKinds)) {
        std::vector<std::string> kinds;
        for (MediaKind kind : filter.mediaKinds) {
            kinds.emplace_back(rawValue(kind));
        }
        std::sort(kinds.begin(), kinds.end());
        clause.conditions.push_back("m.media_kind IN (" + placeholders(kinds.size()) + ")");
        clause.arguments.insert(clause.arguments.end(), kinds.begin(), kinds.end());
    }
    if (parts.contains(FilterPart::lens) && filter.lens) {
        // corvel_lens is not built into SQLite, so the connection that runs the query must have it
        // registered.
        clause.conditions.emplace_back("corvel_lens(m.lens) = ?");
        clause.arguments.emplace_back(*filter.lens);
    }
    if (parts.contains(FilterPart::dateRange) && filter.dateRange) {
        DateRange::SqlClause range = filter.dateRange->sqlClause();
        clause.conditions.push_back(std::move(range.sql));
        clause.arguments.emplace_back(std::move(range.lower));
        clause.arguments.emplace_back(std::move(range.upper));
    }
    return clause;
}

// Conditions are joined without parentheses, so one with a top-level OR would need its own.
// Without conditions the text is empty, and the caller must then leave out WHERE.
std::string WhereClause::joined() const
{
    std::string text;
    for (const std::string& condition : conditions) {
        if (!text.empty()) {
            text += " AND ";
        }
        text += condition;
    }
    return text;
}

} // namespace corvel
