#!/usr/bin/env bash
# Builds the installation package of Vemora into build/<preset>/package:
#   setup, setup.DLL, _Setup.exe, _Setup.dll, decomp32.so and vemora.pkg.
# Install from it with:  build/<preset>/package/setup ZORPFINST build/<preset>/package/vemora.pkg
#
# Usage: scripts/package.sh [preset]     (preset: default or asan; default when left out)
set -euo pipefail
preset="${1:-default}"
cd "$(dirname "$0")/.."
cmake --preset "$preset"
cmake --build --preset "$preset" --target vemora-package
echo "Package: $(pwd)/build/$preset/package"
