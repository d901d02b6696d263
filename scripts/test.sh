#!/usr/bin/env bash
# Installs what is missing, builds quorlin and runs every test: a normal build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORLIN_SANITIZE=ON -DQUORLIN_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
# The multi-gigabyte file test already ran above; under the sanitizers it would take minutes.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen QUORLIN_SKIP_HUGE_FILES=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Every parser and the writer under libFuzzer, about a minute per target.
./scripts/fuzz.sh
