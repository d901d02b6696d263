#!/usr/bin/env bash
# Installs what is missing, builds the viewer and opens a log in it: the given one, or the sample log
# generated at build time (build/resources/sample.tlm).
set -euo pipefail
log=${1:-}
if [ -n "$log" ]; then
  log=$(realpath -m -- "$log")
fi
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quorlin sample_log
[ -n "$log" ] || log=build/resources/sample.tlm
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start this from a desktop session (X11 or Wayland)." >&2
  exit 1
fi
exec ./build/app/quorlin "$log"
