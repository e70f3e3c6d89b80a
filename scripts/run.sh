#!/usr/bin/env bash
# Builds the selection program and starts it (installing the Debian packages it needs first).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ ! -x build/default/bin/Vemora ]; then
  echo "Vemora is built up to its calculation; there is no window yet to start."
  exit 0
fi
exec build/default/bin/Vemora "$@"
