#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// Why the store could not be opened. The store never repairs, deletes or re-creates a file that
/// fails here; a file that the failed open itself created is removed again.
class StoreError : public std::runtime_error {
public:
    enum class Cause {
        cannotOpen, // the file or its folder cannot be opened or created
        notADatabase, // the file is not an SQLite database
        corrupt, // the file is an SQLite database whose content is damaged
        newerSchema, // the file was migrated by a newer version of Corvel
        migrationFailed, // a migration or the month back-fill failed
        busy, // another process holds the store's write lock (another copy of Corvel importing)
        diskFull, // the disk has no room left for the store
    };

    StoreError(Cause cause, std::string path, std::string detail);

    /// The cause in plain words, as a person would say it ("the disk is full").
    static const char* describe(Cause cause) noexcept;

    Cause cause() const noexcept { return m_cause; }
    const std::string& path() const noexcept { return m_path; }
    const std::string& detail() const noexcept { return m_detail; }

private:
    Cause m_cause;
    std::string m_path;
    std::string m_detail;
};

} // namespace corvel
