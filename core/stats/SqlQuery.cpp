/*
 * Binds each argument by the type it holds, in list order, to parameters numbered from 1.
 */
#include "stats/SqlQuery.h"

#include "platform/StatementBinding.h"

namespace corvel {

void SqlQuery::bind(SQLite::Statement& statement) const
{
    int index = 0;
    for (const SqlArgument& argument : arguments) {
        ++index;
        std::visit([&](const auto& value) { bindValue(statement, index, value); }, argument);
    }
}

} // namespace corvel
