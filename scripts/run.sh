#!/usr/bin/env bash
# Builds the selection program and what it needs at run time (the target vemora_program: its
# property library with the data folder, pictures, manual and data sheets; not the tests,
# benchmarks or the installer, which scripts/test.sh builds) and starts it, installing the
# Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vemora_program -j "$(nproc)"
# On a desktop the program opens its windows there; without one it runs under a virtual X
# server (Xvfb), where it works but stays unseen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/default/bin/Vemora "$@"
fi
exec build/default/bin/Vemora "$@"
