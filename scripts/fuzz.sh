#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each one for a bounded time on a seed corpus
# made fresh by fuzz/make_seeds. Crashing inputs are kept as build-fuzz/crash-<target>-*.
#   QUORLIN_FUZZ_SECONDS  time per target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QUORLIN_FUZZ_SECONDS:-60}
build=build-fuzz

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

# Inputs, written files and corpora live on tmpfs when there is one.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/quorlin-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/make_seeds" "$work/seeds"

status=0
for target in parse_new_fuzzer parse_old_fuzzer roundtrip_fuzzer; do
  mkdir -p "$work/$target"
  log="$build/$target.log"
  echo "fuzzing $target for ${seconds}s"
  if QUORLIN_FUZZ_DIR="$work" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -dict=fuzz/tlm.dict -print_final_stats=1 -artifact_prefix="$build/crash-$target-" \
      "$work/$target" "$work/seeds" >"$log" 2>&1; then
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)" "$log" | tr '\n' ' ' || true
    echo
  else
    echo "$target FAILED; the end of $log:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
