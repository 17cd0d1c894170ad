#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "shell/Library.h"

namespace corvel {

/// Runs `work` on the coordinator's pool and hands its result to `then` on the interface thread.
/// The coordinator waits for its pool when it goes, so neither outlives it.
template <typename Work, typename Then> void Library::runInBackground(Work work, Then then)
{
    QtConcurrent::run(&m_pool, std::move(work)).then(this, std::move(then));
}

} // namespace corvel
