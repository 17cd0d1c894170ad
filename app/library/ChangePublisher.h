#pragma once

#include <functional>
#include <vector>

#include <QPointer>

#include "library/LibraryChange.h"

namespace corvel {

/// Where the library and the Apple Photos coordinator mark what their operations changed, and the
/// one place that signals it. An operation changes its state first and publishes last, so that a
/// slot that reads either coordinator never sees a half-made change; the library's emitter runs
/// after every other, so the counters it signals come last.
class ChangePublisher {
public:
    using Emit = std::function<void(const LibraryChanges& changes)>;

    explicit ChangePublisher(Emit library);

    void mark(LibraryChange change) noexcept { m_marked.add(change); }
    /// Signals through `signal` before the library does, for as long as `context` lives.
    void add(QObject* context, Emit signal);
    /// Hands every marked change to the emitters and clears the marks.
    void publish();

private:
    struct Observer {
        QPointer<QObject> context;
        Emit signal;
    };

    Emit m_library;
    std::vector<Observer> m_observers;
    LibraryChanges m_marked;
};

} // namespace corvel
