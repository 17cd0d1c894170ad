#pragma once

#include <type_traits>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "library/Library.h"

namespace corvel {

/// Runs `work` on the coordinator's pool and hands its result to `then` on the interface thread.
/// The coordinator waits for its pool when it goes, so neither outlives it.
///
/// A watcher delivers through the event loop even when the work finished before it was watched;
/// a continuation would then run inside the call that started the work, and a caller that
/// connected after that call, or a state change made after it, would come too late.
template <typename Work, typename Then> void Library::runInBackground(Work work, Then then)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, then = std::move(then)]() mutable {
        watcher->deleteLater();
        if constexpr (std::is_void_v<Result>) {
            then();
        } else {
            then(watcher->result());
        }
    });
    watcher->setFuture(QtConcurrent::run(&m_pool, std::move(work)));
}

} // namespace corvel
