#pragma once

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>

namespace corvel::test {

/// Another program reading the store, as the sqlite3 shell with "BEGIN; SELECT ..." open does: a
/// connection of its own that holds a read transaction until it is let go.
class OtherProgramRead {
public:
    explicit OtherProgramRead(const std::filesystem::path& store)
        : m_database(store.string(), SQLite::OPEN_READONLY) { }

    void begin()
    {
        m_database.exec("BEGIN");
        m_database.execAndGet("SELECT count(*) FROM source");
    }

    void end() { m_database.exec("ROLLBACK"); }

private:
    SQLite::Database m_database;
};

/// Begins `read` the moment `store` commits the removal of its sources: a program that starts
/// reading just as a reset removes them, so that the reset can go no further. Lets the store's
/// connection go when it goes.
class ReadAtRemoval {
public:
    ReadAtRemoval(MediaStore& store, OtherProgramRead& read) : m_store(store), m_read(read)
    {
        m_store.writer().writeWithoutTransaction([this](DatabaseConnection& db) {
            sqlite3_update_hook(db.handle(), &ReadAtRemoval::changed, this);
            sqlite3_commit_hook(db.handle(), &ReadAtRemoval::committing, this);
        });
    }

    ReadAtRemoval(const ReadAtRemoval&) = delete;
    ReadAtRemoval& operator=(const ReadAtRemoval&) = delete;

    ~ReadAtRemoval()
    {
        m_store.writer().writeWithoutTransaction([](DatabaseConnection& db) {
            sqlite3_update_hook(db.handle(), nullptr, nullptr);
            sqlite3_commit_hook(db.handle(), nullptr, nullptr);
        });
    }

    bool begun() const { return m_begun; }

private:
    static void changed(void* self, int operation, const char*, const char* table, sqlite3_int64)
    {
        if (operation == SQLITE_DELETE && std::strcmp(table, "source") == 0) {
            static_cast<ReadAtRemoval*>(self)->m_removing = true;
        }
    }

    static int committing(void* self)
    {
        auto& watch = *static_cast<ReadAtRemoval*>(self);
        if (watch.m_removing && !watch.m_begun) {
            watch.m_read.begin();
            watch.m_begun = true;
        }
        return 0;
    }

    MediaStore& m_store;
    OtherProgramRead& m_read;
    bool m_removing = false;
    bool m_begun = false;
};

} // namespace corvel::test
