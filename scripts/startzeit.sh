#!/usr/bin/env bash
# Measures the selection program's start: from the start of the process until the main
# window is shown with its first calculation done (welcome form, "GO!", R22 semi-hermetic,
# "OK"), on the offscreen platform. Prints each run and the slowest.
#   scripts/startzeit.sh [runs]     (default: 10)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10}"
cmake --preset default >/dev/null
cmake --build --preset default --target vemora_sitzung >/dev/null
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
worst=0
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  inner=$(XDG_CONFIG_HOME="$settings" QT_QPA_PLATFORM=offscreen build/default/bin/vemora_sitzung --startzeit 2>/dev/null)
  total=$(( ($(date +%s%N) - start) / 1000000 ))
  echo "process start to main window: ${total} ms (inside the program: ${inner} ms)"
  [ "$total" -gt "$worst" ] && worst=$total
done
echo "slowest: ${worst} ms (target: under 1000 ms)"
[ "$worst" -lt 1000 ]
