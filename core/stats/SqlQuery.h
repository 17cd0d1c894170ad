#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace SQLite {
class Statement;
}

namespace corvel {

/// A value bound to one positional parameter of the statistics SQL.
using SqlArgument = std::variant<std::int64_t, std::string>;

/// SQL text built from constants, with every value from outside bound as an argument.
struct SqlQuery {
    std::string sql;
    std::vector<SqlArgument> arguments;

    /// Binds `arguments` to the statement's parameters, in order.
    void bind(SQLite::Statement& statement) const;
};

} // namespace corvel
