#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvel {

class DatabaseConnection;

/// The access object of a database: a pool (one writer, several readers) or a single serialised
/// connection. Every access runs synchronously on the calling thread.
class DatabaseWriter {
public:
    virtual ~DatabaseWriter() = default;

    /// Runs `body` on a connection that sees one consistent snapshot and may not write.
    template <typename Body> auto read(Body&& body)
    {
        return invoke(std::forward<Body>(body), &DatabaseWriter::readAccess);
    }

    /// Runs `body` on the writer in one transaction: committed when it returns, rolled back when it
    /// throws.
    template <typename Body> auto write(Body&& body)
    {
        return invoke(std::forward<Body>(body), &DatabaseWriter::writeAccess);
    }

    /// Runs `body` on the writer without opening a transaction; the body manages its own.
    template <typename Body> auto writeWithoutTransaction(Body&& body)
    {
        return invoke(std::forward<Body>(body), &DatabaseWriter::plainWriteAccess);
    }

    /// Like `writeWithoutTransaction`, once every other access has ended and while none may start.
    template <typename Body> auto barrierWriteWithoutTransaction(Body&& body)
    {
        return invoke(std::forward<Body>(body), &DatabaseWriter::barrierWriteAccess);
    }

    /// How many reads may run at once: the pool's readers, or 1 for a single connection.
    virtual int concurrentReads() const noexcept = 0;

    /// Changes when a write access begins and when it ends, and is odd while one is open. Reads that
    /// all began between two readings of the same even value saw the same committed data.
    std::uint64_t writeSequence() const noexcept { return m_writeSequence.load(); }

protected:
    using Work = std::function<void(DatabaseConnection&)>;
    virtual void readAccess(const Work& work) = 0;
    virtual void writeAccess(const Work& work) = 0;
    virtual void plainWriteAccess(const Work& work) = 0;
    virtual void barrierWriteAccess(const Work& work) = 0;

private:
    // Marks a write access open for as long as it lives.
    class WriteWindow {
    public:
        WriteWindow(std::atomic<std::uint64_t>& sequence, bool writes) : m_sequence(writes ? &sequence : nullptr)
        {
            if (m_sequence != nullptr) {
                ++*m_sequence;
            }
        }
        ~WriteWindow()
        {
            if (m_sequence != nullptr) {
                ++*m_sequence;
            }
        }
        WriteWindow(const WriteWindow&) = delete;
        WriteWindow& operator=(const WriteWindow&) = delete;

    private:
        std::atomic<std::uint64_t>* m_sequence;
    };

    template <typename Body> auto invoke(Body&& body, void (DatabaseWriter::*access)(const Work&))
    {
        const WriteWindow window(m_writeSequence, access != &DatabaseWriter::readAccess);
        using Result = std::invoke_result_t<Body&, DatabaseConnection&>;
        if constexpr (std::is_void_v<Result>) {
            (this->*access)([&](DatabaseConnection& db) { body(db); });
        } else {
            std::optional<Result> result;
            (this->*access)([&](DatabaseConnection& db) { result.emplace(body(db)); });
            return std::move(*result);
        }
    }

    std::atomic<std::uint64_t> m_writeSequence{0};
};

} // namespace corvel
