/*
 * Compares the stored rules version for equality, so a higher one fails too, and a missing row's
 * empty optional equals no number.
 */
#include "store/ReaderRules.h"

#include "platform/DatabaseConnection.h"

namespace corvel::ReaderRules {

bool isCurrent(DatabaseConnection& db, std::int64_t sourceId)
{
    return db.fetchInt("SELECT rules_version FROM source WHERE id = ?", sourceId) == currentVersion;
}

} // namespace corvel::ReaderRules
