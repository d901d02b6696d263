#!/usr/bin/env bash
# Installs what is missing, builds quorlin and lists the flights of a log (a generated sample when no
# file is given).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tlm_info make_sample_log
log=${1:-}
if [ -z "$log" ]; then
  log=build/sample.tlm
  [ -f "$log" ] || ./build/bench/make_sample_log "$log" 2
fi
exec ./build/bench/tlm_info "$log"
