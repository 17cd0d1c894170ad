#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

namespace corvel::Background {

/// `post` with the guard already taken, for calls from threads where the context may be gone.
template <typename Apply> void postGuarded(QPointer<QObject> guard, Apply apply)
{
    // The application object receives the call, not the context: a context that goes meanwhile is
    // never touched from another thread, only asked through its guard once the call runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard = std::move(guard), apply = std::move(apply)]() mutable {
            if (guard) {
                apply();
            }
        },
        Qt::QueuedConnection);
}

/// Runs `apply` on the interface thread through the event loop, if `context` is still there when
/// it comes to run. Call it on the interface thread; work running elsewhere reports through the
/// `Reporter` it was given.
template <typename Apply> void post(QObject* context, Apply apply)
{
    postGuarded(QPointer<QObject>(context), std::move(apply));
}

/// A way for work on another thread to hand calls back to `context` on the interface thread. Made
/// on the interface thread; copies may travel to any thread.
class Reporter {
public:
    explicit Reporter(QObject* context) : m_guard(context) { }

    template <typename Apply> void operator()(Apply apply) const { postGuarded(m_guard, std::move(apply)); }

private:
    QPointer<QObject> m_guard;
};

/// Writes the failure of work that was not meant to fail to the log.
void logEscapedFailure(const std::exception_ptr& error);

/// Runs `work` on `pool`, then `then` with its result on the interface thread, or `failed` with
/// what it threw. Both arrive through the event loop, never inside this call, and neither arrives
/// once `context` is gone. Not `QFuture::then(context, …)`: in Qt 6.4 that asserts when the context
/// goes while the work runs.
template <typename Work, typename Then, typename Failed>
void run(QThreadPool& pool, QObject* context, Work work, Then then, Failed failed)
{
    using Result = std::invoke_result_t<Work&>;
    pool.start([report = Reporter(context), work = std::move(work), then = std::move(then),
                   failed = std::move(failed)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                report(std::move(then));
            } else {
                report([then = std::move(then), result = work()]() mutable { then(std::move(result)); });
            }
        } catch (...) {
            report([failed = std::move(failed), error = std::current_exception()]() mutable { failed(error); });
        }
    });
}

/// `run` for work that handles its own errors. Should it throw all the same, the failure is
/// logged and `then` is not called.
template <typename Work, typename Then> void run(QThreadPool& pool, QObject* context, Work work, Then then)
{
    run(pool, context, std::move(work), std::move(then), &logEscapedFailure);
}

/// Calls `then` on the interface thread once `future` has finished, through the event loop even
/// when it already has; nothing when `context` goes first.
template <typename T, typename Then> void whenFinished(const QFuture<T>& future, QObject* context, Then then)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, then = std::move(then)]() mutable {
        watcher->deleteLater();
        then();
    });
    watcher->setFuture(future);
}

} // namespace corvel::Background
