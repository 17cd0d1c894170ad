#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/DatabaseConfiguration.h"
#include "platform/DatabaseWriter.h"

namespace corvel {

/// One serialised connection: for in-memory databases and read-only files.
class DatabaseQueue final : public DatabaseWriter {
public:
    /// Opens the file (":memory:" for a private in-memory database); throws the SQLite error.
    DatabaseQueue(const std::string& path, DatabaseConfiguration configuration);
    ~DatabaseQueue() override;

    /// Closes the connection; any later access throws.
    void close();

    int concurrentReads() const noexcept override { return 1; }

protected:
    void readAccess(const Work& work) override;
    void writeAccess(const Work& work) override;
    void plainWriteAccess(const Work& work) override;
    void barrierWriteAccess(const Work& work) override;

private:
    DatabaseConnection& connection();

    std::mutex m_mutex;
    std::unique_ptr<DatabaseConnection> m_connection;
};

} // namespace corvel
