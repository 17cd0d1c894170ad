/*
 * Lets a `RefreshThrottle` decide what each request does: queue the call, start the single-shot
 * timer, or nothing because a trailing call is already due.
 */
#include "common/ThrottledCall.h"

#include <chrono>

namespace corvel {

ThrottledCall::ThrottledCall(QObject* context, RefreshThrottle::Duration interval, Now now, std::function<void()> call)
    : m_context(context)
    , m_throttle(interval)
    , m_now(std::move(now))
    , m_call(std::move(call))
{
    m_trailing.setSingleShot(true);
    QObject::connect(&m_trailing, &QTimer::timeout, context, [this] {
        m_throttle.didRefresh(m_now());
        m_call();
    });
}

void ThrottledCall::request()
{
    const RefreshThrottle::Decision decision = m_throttle.decide(m_now());
    switch (decision.kind) {
    case RefreshThrottle::Decision::Kind::now:
        // The lambda holds its own copy of the call, so it does not need this object when it runs.
        QTimer::singleShot(0, m_context, [call = m_call] { call(); });
        return;
    case RefreshThrottle::Decision::Kind::after:
        // Rounded up so the timer does not aim short of the delay: 0.4 ms becomes 1, not 0.
        m_trailing.start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(decision.delay).count()));
        return;
    case RefreshThrottle::Decision::Kind::alreadyScheduled:
        return;
    }
}

void ThrottledCall::ranNow()
{
    m_trailing.stop();
    m_throttle.didRefresh(m_now());
}

} // namespace corvel
