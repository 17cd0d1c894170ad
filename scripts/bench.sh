#!/usr/bin/env bash
# Sets everything up, builds the benchmarks optimised and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVEL_BUILD_TESTS=OFF -DCORVEL_BUILD_APP=ON \
  -DCORVEL_BUILD_BENCH=ON
cmake --build build/bench
for bench in build/bench/bench/corvel_bench_*; do
  "$bench" "$@"
done
