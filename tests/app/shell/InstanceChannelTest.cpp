/*
 * Tests the local socket over which one copy of Corvel reaches another, with the channel and its
 * clients in the same process and thread. Clients are mostly raw sockets writing hand-made
 * messages, so a test can stop halfway, hang up early or exceed the cap. Because both ends share a
 * thread, the channel gets to act when a wait lets events run, and several tests depend on exactly
 * when that happens.
 */
#include <QDataStream>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "shell/InstanceChannel.h"
#include "support/Patience.h"

namespace corvel {

namespace {

// QDataStream puts a four-byte length before each part. "activate" and "/photos/Trip" take 4 + 8
// and 4 + 12 bytes, 28 in total.
QByteArray message(const QByteArray& word, const QByteArray& item)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << word << item;
    return bytes;
}

/// A connection made as any program of the user's could make it.
std::unique_ptr<QLocalSocket> connectTo(const std::filesystem::path& socket)
{
    auto connection = std::make_unique<QLocalSocket>();
    connection->connectToServer(QString::fromStdString(socket.string()));
    if (!connection->waitForConnected(test::patience)) {
        return nullptr;
    }
    return connection;
}

// Meant for connections that the test has not closed itself, since the state would be the same.
bool closedByTheOtherEnd(QLocalSocket& connection)
{
    return test::waitFor([&] { return connection.state() == QLocalSocket::UnconnectedState; });
}

} // namespace

class InstanceChannelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so no test meets a socket left by another. The
    // "runtime" folder is not created here; listen has to cope with that.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_socket = std::filesystem::path(m_folder->path().toStdString()) / "runtime" / "instance";
    }

    void aConnectionThatNeverSendsItsMessageIsClosed()
    {
        // A short limit for sending a message, so that both connections run into it quickly.
        InstanceChannel channel(std::chrono::milliseconds(50));
        QVERIFY(channel.listen(m_socket));
        const auto silent = connectTo(m_socket);
        QVERIFY(silent);
        const auto halfway = connectTo(m_socket);
        QVERIFY(halfway);
        const QByteArray whole = message("activate", "/photos/Trip");
        // 14 of the 28 bytes: the first word is complete, but the length of the item is cut in
        // two.
        halfway->write(whole.left(whole.size() / 2));
        QVERIFY(halfway->waitForBytesWritten(test::patience));

        QVERIFY(closedByTheOtherEnd(*silent));
        QVERIFY(closedByTheOtherEnd(*halfway));
    }

    void connectionsBeyondTheCapAreClosedAtOnceAndPlacesComeBack()
    {
        // With an hour's limit, a connection closed during this test was not closed for its
        // silence.
        InstanceChannel channel(std::chrono::hours(1));
        std::vector<std::optional<std::filesystem::path>> items;
        connect(&channel, &InstanceChannel::activated, this, [&](const auto& item) { items.push_back(item); });
        QVERIFY(channel.listen(m_socket));
        std::vector<std::unique_ptr<QLocalSocket>> open;
        for (int i = 0; i < InstanceChannel::maximumConnections; ++i) {
            open.push_back(connectTo(m_socket));
            QVERIFY(open.back());
        }
        const auto oneTooMany = connectTo(m_socket);
        QVERIFY(oneTooMany);
        QVERIFY(closedByTheOtherEnd(*oneTooMany));

        // A whole message, even in two parts, is still answered on a connection within the cap.
        const QByteArray whole = message("activate", "/photos/Trip");
        // Three bytes do not even fill the first length, so the channel has to keep them until the
        // rest arrives.
        open.front()->write(whole.left(3));
        QVERIFY(open.front()->waitForBytesWritten(test::patience));
        open.front()->write(whole.mid(3));
        QVERIFY(test::waitFor([&] { return open.front()->bytesAvailable() >= 2; }));
        QCOMPARE(open.front()->readAll(), QByteArray("ok"));
        QCOMPARE(items, (std::vector<std::optional<std::filesystem::path>>{std::filesystem::path("/photos/Trip")}));
        QVERIFY(closedByTheOtherEnd(*open.front()));

        // The client can see its connection closed before the channel has given the place back.
        // Connecting sooner could still exceed the cap.
        CORVEL_TRY_COMPARE(channel.openConnections(), InstanceChannel::maximumConnections - 1);
        const auto next = connectTo(m_socket);
        QVERIFY(next);
        // An empty item stands for a plain request to come forward and arrives as nullopt.
        next->write(message("activate", {}));
        QVERIFY(test::waitFor([&] { return next->bytesAvailable() >= 2; }));
        QCOMPARE(items.size(), std::size_t{2});
        QCOMPARE(items.back(), std::nullopt);
    }

    // A copy that has given up waiting has told its user that its item was not opened: its request,
    // read only once it has gone, is not acted on.
    void aRequestWhoseSenderHasGoneIsDropped()
    {
        InstanceChannel channel(std::chrono::hours(1));
        int activations = 0;
        connect(&channel, &InstanceChannel::activated, this, [&] { ++activations; });
        QVERIFY(channel.listen(m_socket));
        const auto gone = connectTo(m_socket);
        QVERIFY(gone);
        // Makes sure the channel has taken the connection. Without this, the wait for 0 below
        // could pass before anything had happened.
        CORVEL_TRY_COMPARE(channel.openConnections(), 1);

        gone->write(message("activate", "/photos/Trip"));
        QVERIFY(gone->waitForBytesWritten(test::patience));
        // No events are processed between the write and this, so the channel meets the request
        // after its sender has gone.
        gone->abort();

        CORVEL_TRY_COMPARE(channel.openConnections(), 0);
        QCOMPARE(activations, 0);
    }

    // Once Corvel's window has closed, another copy finds no copy to hand over to, also through a
    // connection made before.
    void aClosedChannelTakesNoActivation()
    {
        InstanceChannel channel(std::chrono::hours(1));
        int activations = 0;
        connect(&channel, &InstanceChannel::activated, this, [&] { ++activations; });
        QVERIFY(channel.listen(m_socket));
        const auto early = connectTo(m_socket);
        QVERIFY(early);
        CORVEL_TRY_COMPARE(channel.openConnections(), 1);

        channel.close();

        QVERIFY(closedByTheOtherEnd(*early));
        // Nothing listens at the socket any more, so the sending side has to report failure, not
        // success.
        QVERIFY(!InstanceChannel::activate(m_socket, std::nullopt, std::chrono::milliseconds(test::patience)));
        QCOMPARE(activations, 0);
    }

private:
    // Owns the folder around the socket; the next init replaces it, which removes the old one.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::filesystem::path m_socket;
};

} // namespace corvel

QTEST_MAIN(corvel::InstanceChannelTest)
#include "InstanceChannelTest.moc"
