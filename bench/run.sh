#!/usr/bin/env bash
# Builds and runs the benchmarks on one core (taskset when it is there).
#   bench/run.sh               the conversion benchmarks (Google Benchmark)
#   bench/run.sh window [N]    a list of N points (default 1,000,000) in the window
#   bench/run.sh window-new [N] the window's memory with N points and after New
#   bench/run.sh sketch [N] [W H] the Схема picture of N points (default 100,000) in a
#                              view of W x H (default 1200 x 800): every redraw of a pan and a zoom
#                              (bench/run.sh sketch show [N]: the window with them, on the display)
#   bench/run.sh files [N]     N points (default 1,000,000) written as GPX and read back
#   bench/run.sh limits [--quick] point files that once took quadratic time or
#                              unbounded memory (bench/point_file_limits.py)
#   bench/run.sh longline [M...] one line of M MB (default 12 48 100): time and peak memory
#   bench/run.sh memory [N]    peak memory of N points in every format at 1 to 15 threads
#   bench/run.sh compare [N...] kvadrel-convert against PROJ's cs2cs on the same
#                              N random points (default 100000 1000000 10000000)
#
# compare: five conversions, each timed for both programs on one core
# (taskset -c BENCH_CPU, default 0; kvadrel-convert with --threads 1 once it has
# the option), the median of BENCH_RUNS runs (default 5, after one warm-up),
# wall seconds and peak memory from GNU time; the ratio is cs2cs/kvadrel, the
# median of the run-by-run ratios. Then, when kvadrel-convert has --threads,
# the thread scaling of the first case at the largest N. The points are made
# once and kept in BENCH_DATA (default BUILD_DIR/bench-data).
#
# Environment: BUILD_DIR (default build), KVADREL_CONVERT (a kvadrel-convert
# to time instead of building one), BENCH_CPU (the processor, default 0; the
# thread table takes BENCH_CPU to BENCH_CPU+T-1), BENCH_DATA, BENCH_RUNS, BENCH_SEED,
# BENCH_CHECK (points in the agreement check, default 1000), CS2CS_DMS_OPTS
# (cs2cs options for the DMS case, default none: its own DMS notation;
# -W5 writes five decimals of seconds, as kvadrel-convert does).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

configure() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

die() {
  echo "bench/run.sh: $*" >&2
  exit 1
}

# ---------------------------------------------------------------- compare --

# A Debian package's tool, installed through kvadrel.sh when it is missing.
need_tool() {
  local tool=$1 package=$2
  [ -x "$tool" ] || command -v "$tool" >/dev/null && return
  echo "$tool is missing: installing the Debian package $package (./kvadrel.sh deps $package)" >&2
  ./kvadrel.sh deps "$package" >&2 || true
  [ -x "$tool" ] || command -v "$tool" >/dev/null ||
    die "$tool is still missing: install the Debian package $package (apt-get install $package)"
}

# Is file $1 missing or older than any of the others?
stale() {
  local target=$1 f
  shift
  [ -s "$target" ] || return 0
  for f in "$@"; do
    [ "$f" -nt "$target" ] && return 0
  done
  return 1
}

# The input files for N points in $data, made when missing or out of date:
#   grid-N.txt  "name X Y H" in 42(zone7)           grid-N.cs  "X Y H"
#   dms-N.txt   kvadrel-convert's WGS-84 DMS output  dms-N.cs   "lat lon h", cs2cs DMS
#   deg-N.txt   the same in decimal degrees          deg-N.cs   "lat lon h", degrees
make_inputs() {
  local n=$1 p=$data/$1
  if stale "$data/grid-$n.txt" bench/points.py || [ "$(cat "$data/grid-$n.seed" 2>/dev/null)" != "$seed" ]; then
    echo "  making $n points in $data/grid-$n.txt" >&2
    python3 bench/points.py "$n" "$seed" >"$p.tmp"
    mv "$p.tmp" "$data/grid-$n.txt"
    echo "$seed" >"$data/grid-$n.seed"
  fi
  if stale "$data/grid-$n.cs" "$data/grid-$n.txt"; then
    cut -d' ' -f2- "$data/grid-$n.txt" >"$p.tmp"
    mv "$p.tmp" "$data/grid-$n.cs"
  fi
  local angles
  for angles in dms deg; do
    if stale "$data/$angles-$n.txt" "$data/grid-$n.txt" "$kv"; then
      "$kv" --from "42(zone7)" --to WGS-84 --layout-in nxyh --layout-out nxyh \
        --angles-out "$angles" --decimal . "$data/grid-$n.txt" >"$p.tmp" ||
        die "kvadrel-convert could not convert $data/grid-$n.txt to WGS-84 ($angles)"
      mv "$p.tmp" "$data/$angles-$n.txt"
    fi
  done
  # cs2cs reads numbers only (DMS as 55d44'44.45431"N), latitude first for
  # EPSG:4326.
  if stale "$data/dms-$n.cs" "$data/dms-$n.txt"; then
    sed -E "s/^[^\t]*\t([^\t]*)\t([^\t]*)\t([^ \t]*).*$/\1\"N \2\"E \3/; s/°/d/g" \
      "$data/dms-$n.txt" >"$p.tmp"
    mv "$p.tmp" "$data/dms-$n.cs"
  fi
  if stale "$data/deg-$n.cs" "$data/deg-$n.txt"; then
    sed -E "s/^[^\t]*\t([^\t]*)\t([^\t]*)\t([^ \t]*).*$/\1 \2 \3/" "$data/deg-$n.txt" >"$p.tmp"
    mv "$p.tmp" "$data/deg-$n.cs"
  fi
  local f lines
  for f in grid-$n.txt grid-$n.cs dms-$n.txt dms-$n.cs deg-$n.txt deg-$n.cs; do
    lines=$(wc -l <"$data/$f")
    [ "$lines" -eq "$n" ] || die "$data/$f has $lines lines, not $n: remove it and run again"
  done
}

cases=(1 2 3 4 5)
case_name() {
  case $1 in
    1) echo '42(zone7) -> WGS-84 dms' ;;
    2) echo '42(zone7) -> WGS-84 deg' ;;
    3) echo '42(zone7) -> 63 (C2)' ;;
    4) echo 'WGS-84 dms -> 42(zone7)' ;;
    5) echo 'WGS-84 deg -> 42(zone7)' ;;
  esac
}

# 63 (C2): the local zone's transverse Mercator on Krassovsky (central
# meridian 27°57', false easting 250 km plus the zone's millions, false
# northing -11057.63 m), written as easting northing. No EPSG code has it;
# the pipeline costs what an EPSG Gauss-Kruger target would: an inverse and
# a forward transverse Mercator.
c2_target=(+proj=tmerc +lat_0=0 +lon_0=27.95 +k=1 +x_0=2250000 +y_0=-11057.63
  +ellps=krass +units=m +no_defs +type=crs)
# Pulkovo 1942 / Gauss-Kruger zone 7 with kvadrel-convert's own Krassovsky to
# WGS-84 parameters (its rotations are of the coordinate frame, +towgs84
# takes them as position vector: negated), northing first like EPSG:28407.
# Used only by the agreement check, to tell the parameter set from the rest.
# shellcheck disable=SC2054 # the commas are +towgs84's own
same_params=(+proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 +ellps=krass
  +towgs84=26.3,-132.6,-76.3,0.22,0.4,0.9,-0.12 +axis=neu +units=m +no_defs +type=crs)

# Sets kv_args and cs_args: the two commands of case $1 on N=$2 points
# ($3 = same: cs2cs with kvadrel-convert's parameters). kv_threads holds
# kvadrel-convert's --threads option, when it has one.
case_commands() {
  local c=$1 n=$2 d=$data
  local common=(--layout-in nxyh --layout-out nxyh --decimal . "${kv_threads[@]}")
  local grid=(EPSG:28407 EPSG:4326) geo=(EPSG:4326 EPSG:28407)
  if [ "${3:-}" = same ]; then
    grid=("${same_params[@]}" +to EPSG:4326)
    geo=(EPSG:4326 +to "${same_params[@]}")
  fi
  local dms_opts=()
  read -r -a dms_opts <<<"${CS2CS_DMS_OPTS:-}"
  case $c in
    1) kv_args=("$kv" --from "42(zone7)" --to WGS-84 "${common[@]}" --angles-out dms "$d/grid-$n.txt")
       cs_args=(cs2cs "${dms_opts[@]}" "${grid[@]}" "$d/grid-$n.cs") ;;
    2) kv_args=("$kv" --from "42(zone7)" --to WGS-84 "${common[@]}" --angles-out deg "$d/grid-$n.txt")
       cs_args=(cs2cs -f %.9f "${grid[@]}" "$d/grid-$n.cs") ;;
    3) kv_args=("$kv" --from "42(zone7)" --to "63 (C2)" "${common[@]}" "$d/grid-$n.txt")
       cs_args=(cs2cs -f %.3f EPSG:28407 +to "${c2_target[@]}" "$d/grid-$n.cs") ;;
    4) kv_args=("$kv" --from WGS-84 --to "42(zone7)" "${common[@]}" --angles-in dms "$d/dms-$n.txt")
       cs_args=(cs2cs -f %.3f "${geo[@]}" "$d/dms-$n.cs") ;;
    5) kv_args=("$kv" --from WGS-84 --to "42(zone7)" "${common[@]}" --angles-in deg "$d/deg-$n.txt")
       cs_args=(cs2cs -f %.3f "${geo[@]}" "$d/deg-$n.cs") ;;
  esac
}

# The first $check points of case $1 through both programs: how far apart
# their results lie.
agree() {
  local c=$1 n=$2 sub=$data/check kind=geo order=
  case $c in 3 | 4 | 5) kind=grid ;; esac
  [ "$c" = 3 ] && order=en
  local f
  for f in grid-$n.txt grid-$n.cs dms-$n.txt dms-$n.cs deg-$n.txt deg-$n.cs; do
    head -n "$check" "$data/$f" >"$sub/${f/-$n/-$check}"
  done
  local saved=$data
  data=$sub
  local variant result label
  for variant in epsg same; do
    [ "$c" = 3 ] && [ $variant = same ] && continue
    case_commands "$c" "$check" "$variant"
    "${kv_args[@]}" >"$sub/kv.out" 2>"$sub/kv.err" ||
      { data=$saved; die "kvadrel-convert failed ($(case_name "$c")): $(tail -n 3 "$sub/kv.err")"; }
    "${cs_args[@]}" >"$sub/cs.out" 2>"$sub/cs.err" ||
      { data=$saved; die "cs2cs failed ($(case_name "$c")): $(tail -n 3 "$sub/cs.err")"; }
    if grep -q '^\*' "$sub/cs.out"; then
      data=$saved
      die "cs2cs could not convert some points ($(case_name "$c")): see $sub/cs.out"
    fi
    result=$(python3 bench/agree.py $kind "$sub/kv.out" "$sub/cs.out" $order) ||
      { data=$saved; die "outputs disagree ($(case_name "$c")): $result"; }
    case $variant in
      epsg) [ "$c" = 3 ] && label='tmerc pipeline' || label='EPSG codes' ;;
      same) label="kvadrel's Helmert parameters" ;;
    esac
    printf '  %-24s cs2cs with %-28s %s\n' "$(case_name "$c")" "$label:" "$result"
  done
  data=$saved
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One timed run of "$@" on processors $1: sets run_sec (wall seconds) and
# run_rss (peak resident set, kB). Output goes to /dev/null.
time_once() {
  local cpus=$1
  shift
  local t0 t1 rc=0
  t0=$EPOCHREALTIME
  taskset -c "$cpus" /usr/bin/time -v -o "$data/time.txt" "$@" >/dev/null 2>"$data/run.err" || rc=$?
  t1=$EPOCHREALTIME
  [ $rc -eq 0 ] || die "exit status $rc from: $* ($(tail -n 3 "$data/run.err" | tr '\n' ' '))"
  run_sec=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')
  run_rss=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$data/time.txt")
}

# Case $1 on N=$2 points, both programs in turn: one warm-up each, then
# $runs pairs. Prints a table row.
time_case() {
  local c=$1 n=$2 i
  case_commands "$c" "$n"
  local kv_t=() cs_t=() kv_m=() cs_m=() ratio=()
  time_once "$cpu" "${kv_args[@]}"
  time_once "$cpu" "${cs_args[@]}"
  for ((i = 0; i < runs; i++)); do
    time_once "$cpu" "${kv_args[@]}"
    kv_t+=("$run_sec") kv_m+=("$run_rss")
    time_once "$cpu" "${cs_args[@]}"
    cs_t+=("$run_sec") cs_m+=("$run_rss")
    ratio+=("$(awk -v a="${cs_t[i]}" -v b="${kv_t[i]}" 'BEGIN { printf "%.4f", a / b }')")
  done
  local kvs css r kvm csm
  kvs=$(printf '%s\n' "${kv_t[@]}" | median)
  css=$(printf '%s\n' "${cs_t[@]}" | median)
  r=$(printf '%s\n' "${ratio[@]}" | median)
  kvm=$(printf '%s\n' "${kv_m[@]}" | median)
  csm=$(printf '%s\n' "${cs_m[@]}" | median)
  printf '%-24s %9s %10.3f %10.3f %7.2f %12.1f %12.1f\n' "$(case_name "$c")" "$n" \
    "$kvs" "$css" "$r" "$(awk -v k="$kvm" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$csm" 'BEGIN { print k / 1024 }')"
}

# Thread scaling of case 1 on N=$1 points: --threads T on T processors from
# $cpu on.
threads_table() {
  local n=$1 t i base='' cpus
  local max_cpus
  max_cpus=$(getconf _NPROCESSORS_ONLN)
  local saved=("${kv_threads[@]}")
  kv_threads=(--threads 1)
  case_commands 1 "$n"
  local reference
  reference=$("${kv_args[@]}" | cksum)
  printf '\n%-8s %9s %10s %9s %12s\n' threads N seconds speed-up 'peak RSS MB'
  for t in 1 2 4 8; do
    if [ $((cpu + t)) -gt "$max_cpus" ]; then
      printf '%-8s %9s   (no processors %s to %s here)\n' "$t" "$n" "$cpu" $((cpu + t - 1))
      continue
    fi
    cpus=$cpu-$((cpu + t - 1))
    [ "$t" = 1 ] && cpus=$cpu
    kv_threads=(--threads "$t")
    case_commands 1 "$n"
    local args=("${kv_args[@]}")
    [ "$("${args[@]}" | cksum)" = "$reference" ] ||
      die "--threads $t writes another output than --threads 1"
    local secs=() mem=()
    time_once "$cpus" "${args[@]}"
    for ((i = 0; i < runs; i++)); do
      time_once "$cpus" "${args[@]}"
      secs+=("$run_sec") mem+=("$run_rss")
    done
    local s m
    s=$(printf '%s\n' "${secs[@]}" | median)
    m=$(printf '%s\n' "${mem[@]}" | median)
    [ -n "$base" ] || base=$s
    printf '%-8s %9s %10.3f %9.2f %12.1f\n' "$t" "$n" "$s" \
      "$(awk -v a="$base" -v b="$s" 'BEGIN { print a / b }')" \
      "$(awk -v k="$m" 'BEGIN { print k / 1024 }')"
  done
  kv_threads=("${saved[@]}")
}

compare() {
  local sizes=("$@")
  [ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000 10000000)
  local n
  for n in "${sizes[@]}"; do
    [[ $n =~ ^[1-9][0-9]*$ ]] || die "not a number of points: $n"
  done
  runs=${BENCH_RUNS:-5}
  cpu=${BENCH_CPU:-0}
  check=${BENCH_CHECK:-1000}
  [[ $runs =~ ^[1-9][0-9]*$ ]] || die "BENCH_RUNS is not a number of runs: $runs"
  [[ $cpu =~ ^[0-9]+$ ]] || die "BENCH_CPU is not a processor number: $cpu"
  [[ $check =~ ^[1-9][0-9]*$ ]] || die "BENCH_CHECK is not a number of points: $check"
  # Every number written and read with "." (EPOCHREALTIME too).
  export LC_ALL=C
  command -v python3 >/dev/null || die "python3 is missing (it makes the points)"
  need_tool cs2cs proj-bin
  need_tool /usr/bin/time time
  need_tool taskset util-linux

  if [ -n "${KVADREL_CONVERT:-}" ]; then
    kv=$(realpath "$KVADREL_CONVERT")
    [ -x "$kv" ] || die "KVADREL_CONVERT=$KVADREL_CONVERT is not a program"
  else
    configure
    cmake --build "$build" --target kvadrel-convert >/dev/null ||
      die "kvadrel-convert does not build in $build"
    kv=$PWD/$build/bin/kvadrel-convert
  fi
  data=${BENCH_DATA:-$build/bench-data}
  seed=${BENCH_SEED:-20240607}
  mkdir -p "$data/check"
  # One core means one thread: --threads 1 when there is the option (its
  # default is every core, which taskset would crowd onto one).
  kv_threads=()
  local has_threads=''
  if "$kv" --help | grep -q -- '--threads'; then
    has_threads=1
    kv_threads=(--threads 1)
  fi

  echo "kvadrel-convert: $kv"
  echo "cs2cs:           $(command -v cs2cs) ($(cs2cs 2>&1 | head -n 1))"
  echo "points in $data (seed $seed); $runs timed runs a case after a warm-up, on processor $cpu"
  [ -z "$has_threads" ] || echo "kvadrel-convert runs with --threads 1 on that one processor"
  for n in "${sizes[@]}"; do
    make_inputs "$n"
  done

  local smallest
  smallest=$(printf '%s\n' "${sizes[@]}" | sort -n | head -n 1)
  [ "$check" -le "$smallest" ] || check=$smallest
  echo
  echo "Agreement on the first $check points (cs2cs keeps the height as given):"
  local c
  for c in "${cases[@]}"; do
    agree "$c" "$smallest"
  done

  echo
  printf '%-24s %9s %10s %10s %7s %12s %12s\n' case N 'kvadrel s' 'cs2cs s' ratio \
    'kvadrel MB' 'cs2cs MB'
  for n in "${sizes[@]}"; do
    for c in "${cases[@]}"; do
      time_case "$c" "$n"
    done
  done
  echo '(seconds: median wall time; ratio: cs2cs/kvadrel; MB: median peak resident set)'

  local largest
  largest=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -n 1)
  if [ -n "$has_threads" ]; then
    echo
    echo "Thread scaling, $(case_name 1), kvadrel-convert --threads T on processors $cpu..$cpu+T-1:"
    threads_table "$largest"
  else
    echo
    echo "Note: kvadrel-convert --help has no --threads option yet: no thread scaling table."
  fi
}

# ------------------------------------------------------------------ files --

# N points (default 1,000,000) of zone 7 written as GPX, then the GPX read
# back into a list: wall seconds and peak memory of each, one thread.
files() {
  local n=${1:-1000000} data
  data=${BENCH_DATA:-$build/bench-data}
  configure
  cmake --build "$build" --target kvadrel-convert >/dev/null
  mkdir -p "$data"
  [ -s "$data/named-$n.txt" ] || python3 bench/points.py "$n" "${BENCH_SEED:-42}" >"$data/named-$n.txt"
  local convert=$build/bin/kvadrel-convert
  printf '%-34s %10s %10s %12s\n' step points seconds "peak RSS MB"
  local out
  for step in write read; do
    if [ $step = write ]; then
      out=$( { /usr/bin/time -f '%e %M' "${pin[@]}" "$convert" --threads 1 --from "42(zone7)" --to WGS-84 \
               --layout-in nxyh --format gpx "$data/named-$n.txt" >"$data/points-$n.gpx"; } 2>&1 | tail -n 1)
    else
      out=$( { /usr/bin/time -f '%e %M' "${pin[@]}" "$convert" --threads 1 --to "42(zone7)" --layout-out nxyh \
               "$data/points-$n.gpx" >"$data/back-$n.txt"; } 2>&1 | tail -n 1)
    fi
    read -r seconds kb <<<"$out"
    printf '%-34s %10s %10s %12.1f\n' "$step GPX" "$n" "$seconds" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
  done
  echo "GPX file: $(du -m "$data/points-$n.gpx" | cut -f1) MB; lines back: $(wc -l <"$data/back-$n.txt")"
}

# --------------------------------------------------------------- longline --

# One line of M MB (default 12 48 100): "1 " repeated, and a name of M MB
# before a point; wall seconds and peak memory, and that memory over the
# line's size. Time grows with the line, and memory stays near twice it.
longline() {
  local data sizes=("$@") m kind out seconds kb
  [ ${#sizes[@]} -gt 0 ] || sizes=(12 48 100)
  data=${BENCH_DATA:-$build/bench-data}
  configure
  cmake --build "$build" --target kvadrel-convert >/dev/null
  mkdir -p "$data"
  printf '%-16s %8s %10s %12s %10s\n' line MB seconds "peak RSS MB" "RSS/line"
  for m in "${sizes[@]}"; do
    for kind in numbers name; do
      local file=$data/line-$kind-$m.txt
      if [ ! -s "$file" ]; then
        if [ $kind = numbers ]; then
          python3 -c "import sys; sys.stdout.write('1 ' * ($m * 500000))" >"$file"
        else
          python3 -c "import sys; sys.stdout.write('N' * ($m * 1000000) + ' 6181234.567 7412345.678 150\n')" >"$file"
        fi
      fi
      /usr/bin/time -o "$data/time.out" -f '%e %M' "$build/bin/kvadrel-convert" --from "42(zone7)" --to WGS-84 \
        --layout-in nxyh --layout-out nxyh "$file" >/dev/null 2>/dev/null || true # "1 1 ..." is no point
      out=$(tail -n 1 "$data/time.out")
      read -r seconds kb <<<"$out"
      printf '%-16s %8s %10s %12.1f %10.2f\n' "$kind" "$m" "$seconds" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$kb" -v m="$m" 'BEGIN { print k * 1024 / (m * 1000000) }')"
    done
  done
}

# ----------------------------------------------------------------- memory --

# Peak memory (MiB) of N points (default 1,000,000) written in every format
# at 1, 2, 4, 8 and 15 threads: every one stays well under 64 MiB.
memory() {
  local n=${1:-1000000} data fmt t kb
  data=${BENCH_DATA:-$build/bench-data}
  configure
  cmake --build "$build" --target kvadrel-convert >/dev/null
  mkdir -p "$data"
  [ -s "$data/named-$n.txt" ] || python3 bench/points.py "$n" "${BENCH_SEED:-42}" >"$data/named-$n.txt"
  printf '%-8s' format
  for t in 1 2 4 8 15; do printf '%9s' "$t thr"; done
  echo
  for fmt in text ozi gpx kml geojson csv; do
    printf '%-8s' "$fmt"
    for t in 1 2 4 8 15; do
      local as=(--format "$fmt")
      [ "$fmt" = ozi ] && as=(--angles-out ozi)
      /usr/bin/time -o "$data/time.out" -f '%M' "$build/bin/kvadrel-convert" --threads "$t" --from "42(zone7)" \
        --to WGS-84 --layout-in nxyh --layout-out nxyh "${as[@]}" "$data/named-$n.txt" >/dev/null
      kb=$(tail -n 1 "$data/time.out")
      printf '%9.1f' "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
    done
    echo
  done
  echo "(peak resident set, MiB, of $n points)"
}

# ------------------------------------------------------------------ modes --

case "${1:-}" in
  window)
    configure
    cmake --build "$build" --target bench_window
    "${pin[@]}" "$build/bin/bench_window" "${2:-1000000}"
    ;;
  window-new)
    configure
    cmake --build "$build" --target bench_window
    "${pin[@]}" "$build/bin/bench_window" "${2:-1000000}" new
    ;;
  sketch)
    shift
    configure
    cmake --build "$build" --target bench_sketch
    "${pin[@]}" "$build/bin/bench_sketch" "$@"
    ;;
  compare)
    shift
    compare "$@"
    ;;
  files)
    files "${2:-1000000}"
    ;;
  limits)
    shift
    configure
    cmake --build "$build" --target kvadrel-convert
    BENCH_DATA=${BENCH_DATA:-$build/bench-data} "${pin[@]}" python3 bench/point_file_limits.py "$build/bin/kvadrel-convert" "$@"
    ;;
  longline)
    shift
    longline "$@"
    ;;
  memory)
    memory "${2:-1000000}"
    ;;
  *)
    configure
    cmake --build "$build" --target bench_conversion
    "${pin[@]}" "$build/bin/bench_conversion" "$@"
    ;;
esac
