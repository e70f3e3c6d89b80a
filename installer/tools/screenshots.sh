#!/usr/bin/env bash
# Writes screenshots of the installer's main window for the two demo companion libraries:
# a picture background (demo-setup) and a gradient background (demo-plain), and two wizard
# pages of demo-setup over its main window (setup type and components).
#   installer/tools/screenshots.sh [build folder] [output folder]
set -euo pipefail
build=${1:-build/default}
out=${2:-$build/screenshots}
cmake --build "$build" --target setup-screenshot setup-page-screenshot demo-setup demo-plain
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
"$build/bin/setup-screenshot" "$build/bin/demo-setup.DLL" "$out/setup-picture.png"
"$build/bin/setup-screenshot" "$build/bin/demo-plain.DLL" "$out/setup-gradient.png"
"$build/bin/setup-page-screenshot" "$build/bin/demo-setup.DLL" "$out" 6 7
echo "written: $out/setup-picture.png $out/setup-gradient.png $out/page-6.png $out/page-7.png"
