#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each one for a bounded time on a seed corpus
# made fresh by fuzz/make_seeds. Crashing inputs are kept as build-fuzz/crash-<target>-*. The targets run
# side by side when there are cores for them (each one takes one), and each prints its rate.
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
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/make_seeds" "$work/seeds"

targets=(parse_new_fuzzer parse_old_fuzzer roundtrip_fuzzer)
fuzz() {
  local target=$1
  mkdir -p "$work/$target" "$work/$target-files"
  QUORLIN_FUZZ_DIR="$work/$target-files" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/tlm.dict -print_final_stats=1 -artifact_prefix="$build/crash-$target-" \
    "$work/$target" "$work/seeds" >"$build/$target.log" 2>&1
}

if [ "$(nproc)" -gt "${#targets[@]}" ]; then
  echo "fuzzing ${targets[*]} side by side for ${seconds}s"
  for target in "${targets[@]}"; do
    fuzz "$target" &
    pids+=($!)
  done
fi

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build/$target.log"
  if [ ${#pids[@]} -gt 0 ]; then
    ok=true; wait "${pids[$i]}" || ok=false
  else
    echo "fuzzing $target for ${seconds}s"
    ok=true; fuzz "$target" || ok=false
  fi
  if $ok; then
    # One line per target, its rate first.
    awk -v t="$target" -F: '/^stat::/ { gsub(/ /, "", $4); v[$3] = $4 }
      END { printf "%-18s %6s executions/s  (%s executions, %s new inputs, peak %s MB)\n", t,
            v["average_exec_per_sec"], v["number_of_executed_units"], v["new_units_added"], v["peak_rss_mb"] }' "$log"
  else
    echo "$target FAILED; the end of $log:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
