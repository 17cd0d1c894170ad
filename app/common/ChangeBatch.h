#pragma once

#include <functional>
#include <utility>

namespace corvel {

/// Gathers the fields an observable model changes and hands them on at once, as one set of flags:
/// inside a `Scope` (nested or not) only when the outermost scope ends, so that a reader never sees
/// half of a change; outside any scope at once. Nothing is handed on for no change.
template <typename Flags> class ChangeBatch {
public:
    explicit ChangeBatch(std::function<void(Flags)> publish) : m_publish(std::move(publish)) { }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

    class Scope {
    public:
        explicit Scope(ChangeBatch& batch) : m_batch(batch) { ++m_batch.m_depth; }
        ~Scope()
        {
            if (--m_batch.m_depth == 0) {
                m_batch.flush();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ChangeBatch& m_batch;
    };

    void note(Flags changed)
    {
        m_pending |= changed;
        if (m_depth == 0) {
            flush();
        }
    }

private:
    void flush()
    {
        const Flags pending = std::exchange(m_pending, Flags());
        if (pending) {
            m_publish(pending);
        }
    }

    std::function<void(Flags)> m_publish;
    Flags m_pending{};
    int m_depth = 0;
};

} // namespace corvel
