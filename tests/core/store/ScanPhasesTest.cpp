/*
 * Checks how a phase's time gets from a measured body into a report. A Binding makes a Recorder
 * current on its own thread until its scope ends, and measure adds the body's time to that
 * recorder under the phase's name. The recorder sums times by name, and phases and report read the
 * sums back.
 */
#include "store/ScanPhases.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace corvel {
namespace {

using namespace std::chrono_literals;
using ScanPhases::Recorder;

TEST(ScanPhases, MeasureWithoutRecorderOnlyRunsTheBody)
{
    // A recorder still bound on this thread would turn this into a test of the recording path.
    ASSERT_EQ(ScanPhases::currentRecorder(), nullptr);
    EXPECT_EQ(ScanPhases::measure("phase", [] { return 42; }), 42);
    EXPECT_THROW(ScanPhases::measure("phase", []() -> int { throw std::logic_error("body"); }), std::logic_error);
}

TEST(ScanPhases, MeasureRecordsAlsoWhenTheBodyThrows)
{
    Recorder recorder;
    {
        ScanPhases::Binding binding(&recorder);
        EXPECT_THROW(ScanPhases::measure("failing",
                         [] {
                             // sleep_for blocks for at least 5 ms, so the lower bound below holds
                             // on a busy machine, where an upper bound might not.
                             std::this_thread::sleep_for(5ms);
                             throw std::logic_error("body");
                         }),
            std::logic_error);
    }
    EXPECT_EQ(ScanPhases::currentRecorder(), nullptr);
    const auto phases = recorder.phases();
    ASSERT_EQ(phases.size(), 1U);
    EXPECT_EQ(phases[0].name, "failing");
    EXPECT_GE(phases[0].total, 5ms);
}

TEST(ScanPhases, AddSumsByNameInFirstSeenOrder)
{
    Recorder recorder;
    recorder.add("a", 1s);
    recorder.add("b", 2s);
    recorder.add("a", 500ms);
    EXPECT_EQ(recorder.phases(), (std::vector<Recorder::Entry>{{"a", 1500ms}, {"b", 2s}}));
}

TEST(ScanPhases, ReportFormatsTwoDecimals)
{
    struct Case {
        std::vector<Recorder::Entry> entries;
        std::string report;
    };
    // 5 ms rounds up to 0.01 and 4 ms down to 0.00, yet the phase keeps its line; 75 s is not
    // split into minutes.
    const Case cases[] = {
        {{}, ""},
        {{{"copy catalog", 1234ms}}, "copy catalog 1.23 s"},
        {{{"a", 5ms}, {"b", 75s}}, "a 0.01 s\nb 75.00 s"},
        {{{"tiny", 4ms}}, "tiny 0.00 s"},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        for (const auto& entry : c.entries) {
            recorder.add(entry.name, entry.total);
        }
        EXPECT_EQ(recorder.report(), c.report);
    }
}

TEST(ScanPhases, BindingsOfTwoThreadsStayApart)
{
    Recorder first;
    Recorder second;
    const auto scan = [](Recorder* recorder, const char* phase) {
        ScanPhases::Binding binding(recorder);
        for (int i = 0; i < 100; ++i) {
            ScanPhases::measure(phase, [] {});
        }
    };
    std::thread a(scan, &first, "first");
    std::thread b(scan, &second, "second");
    a.join();
    b.join();
    // A hundred measurements under one name make one entry; a second would have come from the
    // other thread.
    ASSERT_EQ(first.phases().size(), 1U);
    ASSERT_EQ(second.phases().size(), 1U);
    EXPECT_EQ(first.phases()[0].name, "first");
    EXPECT_EQ(second.phases()[0].name, "second");
}

} // namespace
} // namespace corvel
