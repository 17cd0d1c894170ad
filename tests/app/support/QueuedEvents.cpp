#include "support/QueuedEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "support/Patience.h"

namespace corvel::test {

namespace {

/// Counts the events this thread handles for anyone but the marker while it lives.
class EventCounter : public QObject {
public:
    explicit EventCounter(const QObject& marker) : m_marker(marker)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* receiver, QEvent*) override
    {
        if (receiver != &m_marker) {
            ++m_count;
        }
        return false;
    }

private:
    const QObject& m_marker;
    int m_count = 0;
};

} // namespace

int deliverPosted()
{
    // Events posted to one thread are handled in order: once the marker arrives, so has
    // everything queued before it.
    QObject marker;
    const EventCounter counter(marker);
    bool arrived = false;
    QMetaObject::invokeMethod(
        &marker, [&arrived] { arrived = true; }, Qt::QueuedConnection);
    if (!waitFor([&arrived] { return arrived; })) {
        return -1;
    }
    return counter.count();
}

bool deliverQueued()
{
    constexpr int rounds = 1000;
    for (int round = 0; round < rounds; ++round) {
        if (deliverPosted() == 0) {
            return true;
        }
    }
    return false;
}

} // namespace corvel::test
