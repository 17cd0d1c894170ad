/*
 * Runs reads and writes one at a time on a single connection, with m_mutex held for the whole
 * work. The mutex is not recursive, so work must not call back into the same queue. After close
 * the pointer is empty and each access throws.
 */
#include "platform/DatabaseQueue.h"

#include "platform/ConnectionSetup.h"
#include "platform/DatabaseConnection.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace corvel {

DatabaseQueue::DatabaseQueue(const std::string& path, DatabaseConfiguration configuration)
{
    const int flags = configuration.readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE;
    m_connection = openConfiguredConnection(path, flags | SQLite::OPEN_NOMUTEX, configuration);
}

DatabaseQueue::~DatabaseQueue() = default;

void DatabaseQueue::close()
{
    std::lock_guard lock(m_mutex);
    m_connection.reset();
}

// Callers hold m_mutex, so close cannot destroy the connection while the reference is in use.
DatabaseConnection& DatabaseQueue::connection()
{
    if (!m_connection) {
        throw SQLite::Exception("the database connection is closed");
    }
    return *m_connection;
}

void DatabaseQueue::readAccess(const Work& work)
{
    std::lock_guard lock(m_mutex);
    runInReadTransaction(connection(), work);
}

void DatabaseQueue::writeAccess(const Work& work)
{
    std::lock_guard lock(m_mutex);
    DatabaseConnection& db = connection();
    db.inTransaction([&] { work(db); });
}

void DatabaseQueue::plainWriteAccess(const Work& work)
{
    std::lock_guard lock(m_mutex);
    work(connection());
}

void DatabaseQueue::barrierWriteAccess(const Work& work)
{
    // Holding m_mutex already keeps out all other accesses.
    plainWriteAccess(work);
}

} // namespace corvel
