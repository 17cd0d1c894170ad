#include "library/ChangePublisher.h"

#include <utility>

namespace corvel {

ChangePublisher::ChangePublisher(Emit library) : m_library(std::move(library))
{ }

void ChangePublisher::add(QObject* context, Emit signal)
{
    m_observers.push_back({context, std::move(signal)});
}

void ChangePublisher::publish()
{
    // A slot may change state and publish again: the marks go before anything is signalled.
    const LibraryChanges changes = std::exchange(m_marked, {});
    std::erase_if(m_observers, [](const Observer& observer) { return observer.context.isNull(); });
    const std::vector<Observer> observers = m_observers;
    for (const Observer& observer : observers) {
        if (observer.context) {
            observer.signal(changes);
        }
    }
    m_library(changes);
}

} // namespace corvel
