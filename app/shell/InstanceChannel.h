#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include <QObject>

class QLocalServer;
class QLocalSocket;

namespace corvel {

/// How a second copy of Corvel reaches the running one: a local socket in the user's private
/// runtime folder. The new copy sends "activate" and the item it was asked to open; the running
/// copy comes forward and opens the item.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    /// Messages longer than this are refused: one path and a word.
    static constexpr qsizetype maximumMessage = 64 * 1024;

    explicit InstanceChannel(QObject* parent = nullptr);

    /// Listens at `socket`, replacing a socket file that a crashed copy left. Only the copy that
    /// holds the store lock calls this. False when it cannot listen.
    bool listen(const std::filesystem::path& socket);

    /// Sends "activate" and the item to the copy listening at `socket` and waits at most
    /// `timeout` for its answer. False when no copy answered.
    static bool activate(const std::filesystem::path& socket, const std::optional<std::filesystem::path>& item,
        std::chrono::milliseconds timeout);

signals:
    /// Another copy asked this one to come forward, with the item to open, if any.
    void activated(const std::optional<std::filesystem::path>& item);

private:
    void receive(QLocalSocket* socket);

    QLocalServer* m_server;
};

} // namespace corvel
