#pragma once

#include <functional>

namespace corvel {

class DatabaseConnection;

/// How every connection of a pool or queue is set up.
struct DatabaseConfiguration {
    bool foreignKeysEnabled = true;
    bool readOnly = false;
    int maximumReaderCount = 5;
    /// Runs once on every new connection, before its first use (custom SQL functions go here).
    std::function<void(DatabaseConnection&)> prepareConnection;
};

} // namespace corvel
