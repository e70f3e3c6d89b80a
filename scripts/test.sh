#!/usr/bin/env bash
# Builds and runs every test. With no argument: the optimised build; "asan": the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, each test program also run whole once;
# "all": both, one after the other. The presets of both treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

presets=("${1:-default}")
[ "${1:-}" = all ] && presets=(default asan)

# The sources must be formatted as scripts/format.sh formats them.
./scripts/format.sh --check

jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  log="build/$preset/ctest.log"
  QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -j "$jobs" | tee "$log"
  # In CI a skipped test fails the run: there every test can run (as root, with the right to
  # mount), so a skip means a check that silently did not happen. Locally a skip stays a skip.
  if [ "${CI:-}" = true ] && grep -q '(Skipped)$' "$log"; then
    echo "== $preset: tests were skipped, which fails a CI run =="
    grep '(Skipped)$' "$log"
    exit 1
  fi
done
