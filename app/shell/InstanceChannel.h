#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <QObject>

class QLocalServer;
class QLocalSocket;

namespace corvel {

/// How a second copy of Corvel reaches the running one: a local socket in the user's private
/// runtime folder. The new copy sends "activate" and the item it was asked to open; the running
/// copy answers and, once the answer has reached the new copy, comes forward and opens the item.
/// Any program of the user's can connect, so what one
/// connection may hold is bounded: its message's size, the time it takes to send it, and the number
/// of connections open at once.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    /// Messages longer than this are refused: one path and a word.
    static constexpr qsizetype maximumMessage = 64 * 1024;
    /// Connections open at once; one more is closed as soon as it comes.
    static constexpr int maximumConnections = 16;
    /// How long a connection may take to send its whole message before it is closed. A copy
    /// handing over sends at once and waits at most three seconds itself.
    static constexpr std::chrono::milliseconds defaultPatience{5000};

    explicit InstanceChannel(std::chrono::milliseconds patience = defaultPatience, QObject* parent = nullptr);

    /// Listens at `socket`, replacing a socket file that a crashed copy left. Only the copy that
    /// holds the store lock calls this. False when it cannot listen.
    bool listen(const std::filesystem::path& socket);

    /// Stops listening and drops the connections open now: a copy started from now on hears that
    /// no copy answered, rather than bring forward a window that has closed.
    void close();

    /// The connections open now.
    int openConnections() const noexcept { return m_open; }

    /// The copy that answered a hand-over.
    struct Answer {
        /// Its process id, as the system gives it for the socket's listener.
        std::optional<std::int32_t> pid;
    };

    /// Sends "activate" and the item to the copy listening at `socket` and waits at most
    /// `timeout` for its answer. None when no copy answered.
    static std::optional<Answer> activate(const std::filesystem::path& socket,
        const std::optional<std::filesystem::path>& item, std::chrono::milliseconds timeout);

signals:
    /// Another copy asked this one to come forward, with the item to open, if any.
    void activated(const std::optional<std::filesystem::path>& item);

private:
    void acceptPending();
    void receive(QLocalSocket* socket);

    QLocalServer* m_server;
    std::chrono::milliseconds m_patience;
    int m_open = 0;
};

} // namespace corvel
