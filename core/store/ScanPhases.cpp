/*
 * Sums durations by phase name and keeps one recorder pointer per thread. Bindings nest like a
 * stack: each one saves the pointer it replaces and puts it back, so they must end in reverse
 * order, on the thread that made them.
 */
#include "store/ScanPhases.h"

#include <charconv>

namespace corvel::ScanPhases {

namespace {

thread_local Recorder* boundRecorder = nullptr;

} // namespace

void Recorder::add(std::string_view name, Duration duration)
{
    std::lock_guard lock(m_mutex);
    // A repeated name adds to its first entry: 2 s and then 3 s of one phase give a single entry
    // of 5 s.
    for (Entry& entry : m_entries) {
        if (entry.name == name) {
            entry.total += duration;
            return;
        }
    }
    m_entries.push_back({std::string(name), duration});
}

std::vector<Recorder::Entry> Recorder::phases() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> Recorder::reportLines() const
{
    std::vector<std::string> lines;
    // Works on the copy from `phases()`, so the lock is not held while formatting.
    for (const Entry& entry : phases()) {
        const double seconds = std::chrono::duration<double>(entry.total).count();
        // Ample room: 64-bit nanoseconds reach about 9.2 billion seconds, which is ten digits, a
        // point, two decimals and perhaps a sign.
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2).ptr;
        lines.push_back(entry.name + ' ' + std::string(buffer, end) + " s");
    }
    return lines;
}

std::string Recorder::report() const
{
    std::string text;
    for (const std::string& line : reportLines()) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

Recorder* currentRecorder() noexcept
{
    return boundRecorder;
}

Binding::Binding(Recorder* recorder) noexcept : m_previous(boundRecorder)
{
    boundRecorder = recorder;
}

Binding::~Binding()
{
    boundRecorder = m_previous;
}

} // namespace corvel::ScanPhases
