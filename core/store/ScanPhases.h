#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ContinuousClock.h"

namespace corvel {

/// Where the time of one scan goes: code deep inside a scan adds the duration of each phase it runs
/// to the recorder bound to the scanning thread, under a short phase name. With no recorder bound,
/// timing costs one thread-local lookup and records nothing.
namespace ScanPhases {

using Duration = std::chrono::nanoseconds;

/// The phase totals of one scan, in the order each name was first added. Safe to add to from
/// several threads.
class Recorder {
public:
    struct Entry {
        std::string name;
        Duration total{};
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    /// Adds `duration` to the phase `name`, appending the phase when it is new.
    void add(std::string_view name, Duration duration);

    /// A copy of the phase list.
    std::vector<Entry> phases() const;

    /// One line per phase, "name 1.23 s", in phase order.
    std::vector<std::string> reportLines() const;
    /// The report lines joined by line feeds, with none after the last.
    std::string report() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

/// The recorder bound to the calling thread, or null.
Recorder* currentRecorder() noexcept;

/// Binds a recorder to the calling thread for the life of this object; the previous binding comes
/// back when it ends. Scans run synchronously on one thread, so the binding covers the reader, the
/// import and every database access they make.
class Binding {
public:
    explicit Binding(Recorder* recorder) noexcept;
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding();

private:
    Recorder* m_previous;
};

/// Runs `body` and returns its value or passes its error on; when a recorder is bound, the running
/// time is added under `name` either way.
template <typename Body> decltype(auto) measure(std::string_view name, Body&& body)
{
    Recorder* recorder = currentRecorder();
    if (recorder == nullptr) {
        return std::forward<Body>(body)();
    }
    struct Timer {
        Recorder* recorder;
        std::string_view name;
        ContinuousClock::time_point start = ContinuousClock::now();
        ~Timer() { recorder->add(name, ContinuousClock::now() - start); }
    } timer{recorder, name};
    return std::forward<Body>(body)();
}

} // namespace ScanPhases

} // namespace corvel
