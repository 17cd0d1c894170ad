#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// Why the store's share of a reset stopped, and how far it had come.
class AppResetError : public std::runtime_error {
public:
    enum class Stage {
        /// Nothing was removed: the store holds every source as before.
        nothingRemoved,
        /// Every source was removed, but what they held may still lie in the store's files on disk
        /// until the store is next opened.
        removedNotCleared,
    };

    enum class Cause {
        storeInUse, // another program reads or writes the store
        diskFull, // the disk has no room left for the store's log
        other,
    };

    AppResetError(Stage stage, Cause cause, const std::string& detail);

    /// The cause that SQLite's result code points to.
    static Cause causeOf(int sqliteResult) noexcept;

    Stage stage() const noexcept { return m_stage; }
    Cause cause() const noexcept { return m_cause; }

private:
    Stage m_stage;
    Cause m_cause;
};

} // namespace corvel
