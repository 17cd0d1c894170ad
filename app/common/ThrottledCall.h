#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

#include "stats/RefreshThrottle.h"

namespace corvel {

/// A call spaced out in time: asked while its interval has passed, it runs on the next turn of the
/// event loop; asked sooner, it runs once when the interval ends (the trailing call), however often
/// it was asked meanwhile. The calls and the timer belong to `context`: once it is gone nothing
/// runs. The clock is the caller's, so tests control time.
class ThrottledCall {
public:
    using Now = std::function<RefreshThrottle::Instant()>;

    ThrottledCall(QObject* context, RefreshThrottle::Duration interval, Now now, std::function<void()> call);

    /// Asks for the call.
    void request();
    /// The call's work has just run by other means: a waiting trailing call is dropped and the
    /// interval starts again now.
    void ranNow();

    /// A trailing call waits for its time.
    bool waits() const { return m_trailing.isActive(); }
    const RefreshThrottle& throttle() const { return m_throttle; }

private:
    QObject* m_context;
    RefreshThrottle m_throttle;
    Now m_now;
    std::function<void()> m_call;
    QTimer m_trailing;
};

} // namespace corvel
