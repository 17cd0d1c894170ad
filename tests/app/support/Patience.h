#pragma once

namespace corvel::test {

/// How long, in milliseconds, a test waits for what it expects before it calls the program stuck.
/// A wait guards against a hang and never against slowness, which the benchmarks watch: it is far
/// longer than any animation or background work takes on the CI machine, which is loaded, runs the
/// tests under the sanitizers and makes store writes wait for the disk.
inline constexpr int patience = 120000;

} // namespace corvel::test
