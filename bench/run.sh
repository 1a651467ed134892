#!/usr/bin/env bash
# Builds and runs the benchmarks on one core (taskset when it is there).
#   bench/run.sh            the conversion benchmarks (Google Benchmark)
#   bench/run.sh window [N] a list of N points (default 1,000,000) in the window
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)
if [ "${1:-}" = window ]; then
  cmake --build build --target bench_window
  "${pin[@]}" build/bin/bench_window "${2:-1000000}"
else
  cmake --build build --target bench_conversion
  "${pin[@]}" build/bin/bench_conversion "$@"
fi
