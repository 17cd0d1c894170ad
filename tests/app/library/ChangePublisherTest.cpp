/*
 * Checks who hears a published change, in which order and how often. Recording emitters, one given
 * to the publisher's constructor and one added with a peer object, append to one shared vector, so
 * its order is the order of the calls. Both tests mark changes, publish and then read that vector.
 */
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "library/ChangePublisher.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

/// What each emitter saw, in the order they ran: its name and whether the two changes were there.
struct Heard {
    std::string who;
    bool headerPass = false;
    bool scanGeneration = false;
};

// The lambda keeps a reference to `heard`, so the vector must outlive the publisher; both tests
// declare it first.
ChangePublisher::Emit recorder(std::vector<Heard>& heard, std::string who)
{
    return [&heard, who](const LibraryChanges& changes) {
        heard.push_back(
            {who, changes.contains(LibraryChange::headerPass), changes.contains(LibraryChange::scanGeneration)});
    };
}

} // namespace

class ChangePublisherTest : public test::AppTest {
    Q_OBJECT

private slots:
    void bothSidesHearEveryMarkOnceWithTheLibraryLast()
    {
        std::vector<Heard> heard;
        ChangePublisher publisher(recorder(heard, "library"));
        QObject peer;
        publisher.add(&peer, recorder(heard, "peer"));

        publisher.mark(LibraryChange::headerPass);
        publisher.mark(LibraryChange::scanGeneration);
        publisher.publish();
        // Nothing is marked by now, yet both emitters run again: two publications times two
        // emitters give the four entries below.
        publisher.publish();

        QCOMPARE(heard.size(), 4U);
        QCOMPARE(heard[0].who, std::string("peer"));
        QCOMPARE(heard[1].who, std::string("library"));
        for (const Heard& first : {heard[0], heard[1]}) {
            QVERIFY(first.headerPass && first.scanGeneration);
        }
        // The marks went with the first publication.
        for (const Heard& second : {heard[2], heard[3]}) {
            QVERIFY(!second.headerPass && !second.scanGeneration);
        }
    }

    void aPeerThatIsGoneIsNoLongerCalled()
    {
        std::vector<Heard> heard;
        ChangePublisher publisher(recorder(heard, "library"));
        auto peer = std::make_unique<QObject>();
        publisher.add(peer.get(), recorder(heard, "peer"));
        // The peer dies while its emitter is still registered, so the publication has to leave
        // that emitter out.
        peer.reset();

        publisher.mark(LibraryChange::headerPass);
        publisher.publish();

        QCOMPARE(heard.size(), 1U);
        QCOMPARE(heard[0].who, std::string("library"));
        QVERIFY(heard[0].headerPass);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ChangePublisherTest)
#include "ChangePublisherTest.moc"
