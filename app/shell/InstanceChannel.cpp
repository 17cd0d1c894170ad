#include "shell/InstanceChannel.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "platform/AppFolders.h"

#include <sys/socket.h>

namespace corvel {

namespace {

const QByteArray activateWord = QByteArrayLiteral("activate");
const QByteArray answerWord = QByteArrayLiteral("ok");

QString socketName(const std::filesystem::path& socket)
{
    return QString::fromLocal8Bit(QByteArray::fromStdString(socket.native()));
}

/// The process that listens at the other end of a connection: the copy that answered, which need
/// not be the one this copy expected.
std::optional<std::int32_t> listenerOf(const QLocalSocket& connection)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(connection.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || credentials.pid <= 0) {
        return std::nullopt;
    }
    return credentials.pid;
}

/// Answers the copy that asked; false when it has closed its end, where no answer can reach it.
bool answer(QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState) {
        return false;
    }
    socket->write(answerWord);
    return socket->flush() && socket->bytesToWrite() == 0 && socket->state() == QLocalSocket::ConnectedState;
}

} // namespace

InstanceChannel::InstanceChannel(std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_patience(patience)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] { acceptPending(); });
}

void InstanceChannel::acceptPending()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_open >= maximumConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        // A connection that never finishes its message must not keep its place, nor its memory.
        QTimer::singleShot(m_patience, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

bool InstanceChannel::listen(const std::filesystem::path& socket)
{
    try {
        ensurePrivateFolder(socket.parent_path());
    } catch (const FolderError&) {
        return false;
    }
    QLocalServer::removeServer(socketName(socket));
    return m_server->listen(socketName(socket));
}

void InstanceChannel::close()
{
    m_server->close();
    for (QLocalSocket* socket : m_server->findChildren<QLocalSocket*>()) {
        socket->abort();
    }
}

void InstanceChannel::receive(QLocalSocket* socket)
{
    if (socket->bytesAvailable() > maximumMessage) {
        socket->abort();
        return;
    }
    QDataStream stream(socket);
    stream.startTransaction();
    QByteArray word;
    QByteArray item;
    stream >> word >> item;
    if (!stream.commitTransaction()) {
        return;
    }
    if (word != activateWord || item.size() > maximumMessage) {
        socket->abort();
        return;
    }
    // A copy that has given up waiting has told its user that the item was not opened: its request
    // is dropped, and a copy that asks again is not served twice.
    if (!answer(socket)) {
        socket->abort();
        return;
    }
    socket->disconnectFromServer();
    std::optional<std::filesystem::path> path;
    if (!item.isEmpty()) {
        path = std::filesystem::path(item.toStdString());
    }
    emit activated(path);
}

std::optional<InstanceChannel::Answer> InstanceChannel::activate(const std::filesystem::path& socket,
    const std::optional<std::filesystem::path>& item, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    QLocalSocket connection;
    connection.connectToServer(socketName(socket));
    if (!connection.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return std::nullopt;
    }
    // Asked now: once the answer has come, the connection may already be closed.
    const std::optional<std::int32_t> listener = listenerOf(connection);
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << activateWord << QByteArray::fromStdString(item ? item->native() : std::string());
    connection.write(message);
    if (!connection.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        return std::nullopt;
    }
    while (connection.bytesAvailable() < answerWord.size()) {
        if (!connection.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return std::nullopt;
        }
    }
    if (connection.read(answerWord.size()) != answerWord) {
        return std::nullopt;
    }
    return Answer{listener};
}

} // namespace corvel
