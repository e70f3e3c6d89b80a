#!/usr/bin/env bash
# Compares the speed of the calculation with an earlier commit on this machine, in one run:
# builds the earlier commit in a worktree of its own (build/tempovergleich/) and the current
# tree (build/default), runs the same benchmarks of both alternately and prints each one's
# median CPU time and the ratio current / earlier.
#   scripts/tempovergleich.sh [commit] [rounds] [benchmark commit]   (defaults: 3e2ec8b, 3, 6c984c4)
# Each round runs every benchmark of both builds once with 5 repetitions; the figures are the
# medians over the rounds of each round's median. Both builds run the same calculation
# benchmarks: the earlier commit's worktree gets those of the benchmark commit, the newest
# whose benchmark sources still build on it (its cycle, R407C and whole-calculation benchmarks
# are those of the current tree; later sources use the property-point class, which the earlier
# commit lacks).
set -euo pipefail
cd "$(dirname "$0")/.."
quelle=$(pwd)
basis="${1:-3e2ec8b}"
runden="${2:-3}"
benchquelle="${3:-6c984c4}"
commit=$(git rev-parse --verify "${basis}^{commit}")
kurz=$(git rev-parse --short "$commit")

ordner="$quelle/build/tempovergleich"
baum="$ordner/quelle-$kurz"
bau="$ordner/bau-$kurz"
mkdir -p "$ordner"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
ziele=(aserep32 r407c_kreis_bench compressors_bench kreisprozess_bench)
jobs="${JOBS:-4}"

# The earlier commit: a detached worktree, built with the same settings as the default preset.
if [ ! -d "$baum" ]; then
  git worktree add --detach "$baum" "$commit" >/dev/null
fi
git archive "$benchquelle" bench/calculation | tar -x -C "$baum" --wildcards '*.cpp'
echo "building $kurz in $bau" >&2
cmake -S "$baum" -B "$bau" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$bau" -j "$jobs" --target "${ziele[@]}" >/dev/null

echo "building the current tree in build/default" >&2
cmake --preset default "${launcher[@]}" >/dev/null
cmake --build --preset default -j "$jobs" --target "${ziele[@]}" >/dev/null

ergebnisse="$ordner/ergebnisse.csv"
: >"$ergebnisse"
# One benchmark program of one build; appends "build,name,cpu time in µs" with the median of
# its repetitions.
laufe() {
  local welcher="$1" bin="$2" programm="$3" filter="$4"
  "$bin/$programm" --benchmark_filter="$filter" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, -v welcher="$welcher" '
      $1 ~ /_median"$/ {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/repeats:[0-9]+$/, "", name)
        faktor = ($5 == "ns") ? 0.001 : ($5 == "ms") ? 1000 : ($5 == "s") ? 1e6 : 1
        printf "%s,%s,%.6f\n", welcher, name, $4 * faktor
      }' >>"$ergebnisse"
}
programme=("r407c_kreis_bench ." "compressors_bench ." "kreisprozess_bench ^BM_Kreisprozess")
for runde in $(seq "$runden"); do
  echo "round $runde of $runden" >&2
  for eintrag in "${programme[@]}"; do
    read -r programm filter <<<"$eintrag"
    laufe basis "$bau/bin" "$programm" "$filter"
    laufe aktuell "$quelle/build/default/bin" "$programm" "$filter"
  done
done

# Medians per benchmark and build, and their ratio.
printf "%-55s %12s %12s %8s\n" "benchmark (CPU time, median)" "$kurz µs" "current µs" "ratio"
sort -t, -k2,2 -k1,1 -k3,3g "$ergebnisse" | awk -F, '
  function median(n, werte) { return n % 2 ? werte[(n + 1) / 2] : (werte[n / 2] + werte[n / 2 + 1]) / 2 }
  { n[$2 "," $1]++; w[$2 "," $1, n[$2 "," $1]] = $3; namen[$2] = 1 }
  END {
    for (name in namen) {
      nb = n[name ",basis"]; na = n[name ",aktuell"]
      if (!nb || !na) continue
      delete b; delete a
      for (i = 1; i <= nb; i++) b[i] = w[name ",basis", i]
      for (i = 1; i <= na; i++) a[i] = w[name ",aktuell", i]
      mb = median(nb, b); ma = median(na, a)
      printf "%-55s %12.3f %12.3f %7.2fx\n", name, mb, ma, ma / mb
    }
  }' | sort
