#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/DatabaseConfiguration.h"
#include "platform/DatabaseWriter.h"

namespace corvel {

/// A pool on one database file in WAL mode: one writer connection that serialises writes, and up
/// to `maximumReaderCount` reader connections opened on demand that read while the writer writes.
class DatabasePool final : public DatabaseWriter {
public:
    /// Opens (creating when missing) the file and its writer connection; throws the SQLite error.
    DatabasePool(const std::string& path, DatabaseConfiguration configuration);
    ~DatabasePool() override;

    const std::string& path() const noexcept { return m_path; }
    int concurrentReads() const noexcept override;

protected:
    void readAccess(const Work& work) override;
    void writeAccess(const Work& work) override;
    void plainWriteAccess(const Work& work) override;
    void barrierWriteAccess(const Work& work) override;

private:
    std::unique_ptr<DatabaseConnection> openReader();
    std::unique_ptr<DatabaseConnection> takeReader();
    void returnReader(std::unique_ptr<DatabaseConnection> reader);

    std::string m_path;
    DatabaseConfiguration m_configuration;

    // Accesses hold this shared; a barrier holds it alone.
    std::shared_mutex m_barrier;

    std::mutex m_writerMutex;
    std::unique_ptr<DatabaseConnection> m_writer;

    std::mutex m_readersMutex;
    std::condition_variable m_readerReturned;
    std::vector<std::unique_ptr<DatabaseConnection>> m_idleReaders;
    int m_openReaderCount = 0;
};

} // namespace corvel
