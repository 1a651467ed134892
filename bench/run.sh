#!/usr/bin/env bash
# Builds and runs the benchmarks; pin to one core with taskset when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench_conversion
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)
"${pin[@]}" build/bin/bench_conversion "$@"
