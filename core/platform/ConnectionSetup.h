#pragma once

#include <memory>
#include <string>

#include "platform/DatabaseConfiguration.h"

namespace corvel {

class DatabaseConnection;

/// Opens a connection and applies the configuration every connection shares: busy timeout,
/// foreign keys, the set-up hook.
std::unique_ptr<DatabaseConnection> openConfiguredConnection(
    const std::string& path, int openFlags, const DatabaseConfiguration& configuration);

/// Runs `work` inside a read transaction, so that it sees one snapshot.
void runInReadTransaction(DatabaseConnection& db, const std::function<void(DatabaseConnection&)>& work);

} // namespace corvel
