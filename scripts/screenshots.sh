#!/usr/bin/env bash
# Writes pictures of the selection program's windows, taken during a scripted session on the
# offscreen platform: the welcome form before and after "GO!" (also with the keyboard focus on
# "GO!", a refrigerant choice and "OK"), the main window for NH3 in
# German and for R134a semi-hermetic in English with the tc input open, both also with the
# three digit bars of the required capacity open, NH3 with all 15
# quantities and the cooling note, an R22 semi-hermetic pair in English, the display selection
# in both languages, the save and open dialogs of a project and the window after opening it,
# the R407C overview, the 10 K warning, the end dialog, and two printed data sheets (PDF, turned
# into PNG pictures at 100 dots per inch with pdftoppm), the first pages of the shipped manual
# in German and in English and the first page of one model's data-sheet document.
#   scripts/screenshots.sh [folder]     (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
cmake --preset default >/dev/null
cmake --build --preset default --target vemora_sitzung vemora_document_files >/dev/null
mkdir -p "$out"
# The session stores its display settings in a folder of its own, never the user's.
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
# No desktop associations either, so that the notice of a missing PDF reader shows whatever
# readers this machine has.
mkdir -p "$settings/data"
XDG_CONFIG_HOME="$settings" XDG_DATA_HOME="$settings/data" XDG_DATA_DIRS="$settings/data" \
  QT_QPA_PLATFORM=offscreen build/default/bin/vemora_sitzung "$out"
for pdf in "$out"/datenblatt_*.pdf; do
  pdftoppm -png -r 100 -singlefile "$pdf" "${pdf%.pdf}"
  echo "${pdf%.pdf}.png"
done
# The documents of the program folder: the first page of the manual in each language (the
# German part opens the manual, the English part begins on a page of its own after it) and the
# data sheet of a semi-hermetic pair.
handbuch=build/default/bin/Vemora.pdf
englisch=
seiten=$(pdfinfo "$handbuch" | awk '/^Pages:/ { print $2 }')
for ((seite = 2; seite <= seiten; seite++)); do
  if pdftotext -f "$seite" -l "$seite" "$handbuch" - | grep -q 'Vemora — user manual'; then
    englisch=$seite
    break
  fi
done
if [ -z "$englisch" ]; then
  echo "the manual has no English part" >&2
  exit 1
fi
pdftoppm -png -r 100 -singlefile -f 1 -l 1 "$handbuch" "$out/handbuch_deutsch"
echo "$out/handbuch_deutsch.png"
pdftoppm -png -r 100 -singlefile -f "$englisch" -l "$englisch" "$handbuch" "$out/handbuch_english"
echo "$out/handbuch_english.png"
pdftoppm -png -r 100 -singlefile -f 1 -l 1 build/default/bin/DVKT690.fdf "$out/dokument_DVKT690"
echo "$out/dokument_DVKT690.png"
