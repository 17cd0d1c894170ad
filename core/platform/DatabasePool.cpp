/*
 * Hands the writer connection or a pooled reader connection to the caller's work. Ordinary reads
 * and writes hold m_barrier shared, so they can overlap, while a barrier write holds it alone.
 * Writes then queue on m_writerMutex; reads borrow a connection through takeReader and give it
 * back through returnReader, which share the idle list and the open count under m_readersMutex.
 * The barrier is taken before either mutex.
 */
#include "platform/DatabasePool.h"

#include "platform/ConnectionSetup.h"
#include "platform/DatabaseConnection.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>

namespace corvel {

DatabasePool::DatabasePool(const std::string& path, DatabaseConfiguration configuration)
    : m_path(path)
    , m_configuration(std::move(configuration))
{
    const int flags = m_configuration.readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE;
    DatabaseConfiguration writerSetup = m_configuration;
    // The hook is held back here and run at the end of the constructor, so on a writable database
    // it finds WAL already set.
    writerSetup.prepareConnection = nullptr;
    m_writer = openConfiguredConnection(m_path, flags | SQLite::OPEN_NOMUTEX, writerSetup);
    if (!m_configuration.readOnly) {
        m_writer->execute("PRAGMA journal_mode = WAL");
    }
    if (m_configuration.prepareConnection) {
        m_configuration.prepareConnection(*m_writer);
    }
}

DatabasePool::~DatabasePool() = default;

int DatabasePool::concurrentReads() const noexcept
{
    return std::max(1, m_configuration.maximumReaderCount);
}

void DatabasePool::readAccess(const Work& work)
{
    std::shared_lock barrier(m_barrier);
    std::unique_ptr<DatabaseConnection> reader = takeReader();
    try {
        runInReadTransaction(*reader, work);
    } catch (...) {
        // A reader lost here would still count as open, and once the limit is reached later reads
        // could wait forever.
        returnReader(std::move(reader));
        throw;
    }
    returnReader(std::move(reader));
}

void DatabasePool::writeAccess(const Work& work)
{
    std::shared_lock barrier(m_barrier);
    std::lock_guard lock(m_writerMutex);
    DatabaseConnection& db = *m_writer;
    db.inTransaction([&] { work(db); });
}

void DatabasePool::plainWriteAccess(const Work& work)
{
    std::shared_lock barrier(m_barrier);
    std::lock_guard lock(m_writerMutex);
    work(*m_writer);
}

void DatabasePool::barrierWriteAccess(const Work& work)
{
    std::unique_lock barrier(m_barrier);
    std::lock_guard lock(m_writerMutex);
    work(*m_writer);
}

std::unique_ptr<DatabaseConnection> DatabasePool::openReader()
{
    const int flags
        = (m_configuration.readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE) | SQLite::OPEN_NOMUTEX;
    auto reader = openConfiguredConnection(m_path, flags, m_configuration);
    // The handle may be open read-write, so this makes SQLite refuse writes on it.
    reader->execute("PRAGMA query_only = 1");
    return reader;
}

std::unique_ptr<DatabaseConnection> DatabasePool::takeReader()
{
    std::unique_lock lock(m_readersMutex);
    const int limit = std::max(1, m_configuration.maximumReaderCount);
    m_readerReturned.wait(lock, [&] { return !m_idleReaders.empty() || m_openReaderCount < limit; });
    if (!m_idleReaders.empty()) {
        auto reader = std::move(m_idleReaders.back());
        m_idleReaders.pop_back();
        return reader;
    }
    // The slot is claimed before unlocking, so other threads can return readers during the open
    // without the limit being passed: with a limit of 2 and one reader busy, the count becomes 2
    // and a third read waits.
    ++m_openReaderCount;
    lock.unlock();
    try {
        return openReader();
    } catch (...) {
        lock.lock();
        --m_openReaderCount;
        m_readerReturned.notify_one();
        throw;
    }
}

void DatabasePool::returnReader(std::unique_ptr<DatabaseConnection> reader)
{
    {
        std::lock_guard lock(m_readersMutex);
        m_idleReaders.push_back(std::move(reader));
    }
    m_readerReturned.notify_one();
}

} // namespace corvel
