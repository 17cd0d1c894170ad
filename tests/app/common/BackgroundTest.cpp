/*
 * Checks that work run on a thread pool reports back through the event loop of its context object.
 * Background::run takes the pool, the context, the work, a callback for the result and optionally
 * one for a failure. The tests control the timing by waiting for the pool or holding the work on a
 * semaphore, and only then let events run.
 */
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <memory>
#include <stdexcept>
#include <vector>

#include "common/Background.h"
#include "support/Patience.h"

namespace corvel {

class BackgroundTest : public QObject {
    Q_OBJECT

private slots:
    void theResultArrivesThroughTheEventLoopEvenWhenTheWorkHasEnded()
    {
        QThreadPool pool;
        QObject context;
        std::optional<int> result;
        Background::run(
            pool, &context, [] { return 42; }, [&](int value) { result = value; });
        // The work has ended here but no events have been handled, so the result must still be
        // missing. A callback made directly from the worker thread would already have set it.
        pool.waitForDone();
        QVERIFY(!result);
        CORVEL_TRY_COMPARE(result, std::optional(42));
    }

    void nothingArrivesOnceTheContextIsGone()
    {
        QThreadPool pool;
        auto context = std::make_unique<QObject>();
        QSemaphore release;
        bool delivered = false;
        bool failed = false;
        Background::run(
            pool, context.get(), [&] { release.acquire(); }, [&] { delivered = true; },
            [&](const std::exception_ptr&) { failed = true; });
        // The semaphore holds the work until the context is destroyed, so its end certainly comes
        // later. Releasing first would leave the order to chance.
        context.reset();
        release.release();
        pool.waitForDone();
        // Handles whatever is still queued, so that a late delivery would be noticed by the checks
        // below.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!delivered);
        QVERIFY(!failed);
    }

    void aFailureArrivesInsteadOfTheResult()
    {
        QThreadPool pool;
        QObject context;
        bool delivered = false;
        std::string failure;
        Background::run(
            pool, &context, []() -> int { throw std::runtime_error("the store is locked"); },
            [&](int) { delivered = true; },
            [&](const std::exception_ptr& error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::runtime_error& caught) {
                    failure = caught.what();
                }
            });
        CORVEL_TRY_COMPARE(failure, std::string("the store is locked"));
        QVERIFY(!delivered);
    }

    void reportsFromTheWorkArriveInOrderBeforeItsResult()
    {
        QThreadPool pool;
        QObject context;
        std::vector<int> seen;
        Background::run(
            pool, &context,
            [&, report = Background::Reporter(&context)] {
                for (int step = 1; step <= 3; ++step) {
                    report([&seen, step] { seen.push_back(step); });
                }
            },
            [&] { seen.push_back(0); });
        CORVEL_TRY_COMPARE(seen.size(), std::size_t{4});
        QCOMPARE(seen, (std::vector<int>{1, 2, 3, 0}));
    }

    void aFinishedFutureIsFollowedThroughTheEventLoop()
    {
        QObject context;
        bool followed = false;
        // The future is already finished, yet the callback must not run inside this call.
        Background::whenFinished(QtFuture::makeReadyFuture(), &context, [&] { followed = true; });
        QVERIFY(!followed);
        CORVEL_TRY_VERIFY(followed);
    }
};

} // namespace corvel

QTEST_GUILESS_MAIN(corvel::BackgroundTest)
#include "BackgroundTest.moc"
