#pragma once

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <utility>

namespace corvel::test {

/// How long, in milliseconds, a test waits for what it expects before it calls the program stuck.
/// A wait guards against a hang and never against slowness, which the benchmarks watch: it is far
/// longer than any animation or background work takes on the CI machine, which is loaded, runs the
/// tests under the sanitizers and makes store writes wait for the disk.
inline constexpr int patience = 120000;

// A test serves events while it waits for what must happen through these alone, so that no wait
// keeps Qt's five seconds; a call that blocks, such as QProcess::waitForFinished, takes `patience`
// itself. A wait that expects nothing to happen keeps a short bound of its own: this long, it would
// only slow the tests down.

/// Serves events until `done` holds; false when it never did.
template <typename Condition> [[nodiscard]] bool waitFor(Condition done)
{
    return QTest::qWaitFor(std::move(done), patience);
}

/// Waits until `window` is on screen; false when it never was.
[[nodiscard]] inline bool waitForExposed(QWidget* window)
{
    return QTest::qWaitForWindowExposed(window, patience);
}

/// Waits until `window` is the one that takes the keys; false when it never was.
[[nodiscard]] inline bool waitForActive(QWidget* window)
{
    return QTest::qWaitForWindowActive(window, patience);
}

/// Serves events until `spy` catches its signal once more; false when it never did.
[[nodiscard]] inline bool waitForSignal(QSignalSpy& spy)
{
    return spy.wait(patience);
}

} // namespace corvel::test

/// QTRY_VERIFY and QTRY_COMPARE, with the shared patience.
#define CORVEL_TRY_VERIFY(expression) QTRY_VERIFY_WITH_TIMEOUT(expression, ::corvel::test::patience)
#define CORVEL_TRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, ::corvel::test::patience)
