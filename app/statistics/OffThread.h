#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace corvel {

/// Runs `work` on `pool`, then `apply` with its result on the GUI thread, only while `context`
/// exists. (QFuture::then with a context asserts in Qt 6.4 when the context goes first.)
template <typename Work, typename Apply> void runOffThread(QThreadPool& pool, QObject* context, Work work, Apply apply)
{
    const QPointer<QObject> guard(context);
    pool.start([guard, work = std::move(work), apply = std::move(apply)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, apply = std::move(apply), result = std::move(result)]() mutable {
                if (guard) {
                    apply(std::move(result));
                }
            },
            Qt::QueuedConnection);
    });
}

/// A future that ends when `finish` is called, or as cancelled when every copy is gone.
class Completion {
public:
    Completion() : m_promise(std::make_shared<QPromise<void>>()) { m_promise->start(); }

    QFuture<void> future() const { return m_promise->future(); }
    void finish() const { m_promise->finish(); }

private:
    std::shared_ptr<QPromise<void>> m_promise;
};

} // namespace corvel
