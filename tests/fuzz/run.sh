#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer, and runs each for the given number of seconds (default 60) on a
# working copy of the seed corpus. A crash, a hang, a leak or undefined
# behaviour fails the run; the input that caused it is left in build-fuzz/.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(line_reader angle_readers conversion tasks system_list decoding point_files threads)

./kvadrel.sh deps clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKVADREL_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --target $(printf 'fuzz_%s ' "${targets[@]}")

status=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  cp -n tests/fuzz/corpus/$t/* "$work"/ 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  if ! (cd build-fuzz && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ./bin/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 "corpus/$t" 2>"fuzz_$t.log"); then
    tail -50 "build-fuzz/fuzz_$t.log"
    status=1
  else
    grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE)' "build-fuzz/fuzz_$t.log" | tail -2 || true
  fi
done
exit $status
