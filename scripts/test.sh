#!/usr/bin/env bash
# Installs what is missing, builds quorlin and runs every test: a normal build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, whose tests run beside the fuzzers. Ends with the time
# each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$jobs"
}
tests() {
  QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
}
asan_build() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORLIN_SANITIZE=ON -DQUORLIN_BUILD_BENCH=OFF
  cmake --build build-asan -j "$jobs"
}
asan_tests() {
  # The multi-gigabyte file test already ran above; under the sanitizers it would take minutes.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen QUORLIN_SKIP_HUGE_FILES=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
}
fuzz() {
  # Every parser and the writer under libFuzzer, about a minute per target.
  ./scripts/fuzz.sh
}
asan_tests_and_fuzz() {
  # Side by side: the longest sanitizer tests run alone at the end and leave the fuzzers the other cores.
  local fuzz_log=build-asan/fuzz-output.txt tests_status=0 fuzz_status=0
  fuzz >"$fuzz_log" 2>&1 &
  local fuzz_pid=$!
  asan_tests || tests_status=$?
  wait "$fuzz_pid" || fuzz_status=$?
  cat "$fuzz_log"
  [ "$tests_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]
}

times=()
for phase in build tests asan_build asan_tests_and_fuzz; do
  start=$SECONDS
  "$phase"
  times+=("$(printf '%-19s %4d s' "$phase" $((SECONDS - start)))")
done
echo "Phase times:"
printf '  %s\n' "${times[@]}"
