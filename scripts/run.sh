#!/usr/bin/env bash
# Sets everything up, builds Corvel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVEL_BUILD_TESTS=OFF
cmake --build build/release --target corvel
exec build/release/bin/corvel "$@"
