#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each reader's fuzzer for the given number of seconds, at most three at a time.
#   ./scripts/fuzz.sh <seconds> [driver ...]     drivers: the names in fuzz/CMakeLists.txt
# Each fuzzer starts from its seed corpus (fuzz/corpus/<name>) and keeps what it finds new in
# build/fuzz/corpus/<name>; inputs that crash or hang go to build/fuzz/findings/<name>/, and
# its log to build/fuzz/logs/<name>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz.sh <seconds> [driver ...]}
shift
drivers=("$@")
if [ ${#drivers[@]} -eq 0 ]; then
  mapfile -t drivers < <(sed -n 's/^vemora_fuzzer(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
parallel=${FUZZ_JOBS:-3}

./scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}"

out=build/fuzz
mkdir -p "$out/logs"
run() {
  local name=$1
  mkdir -p "$out/corpus/$name" "$out/findings/$name"
  local rc=0
  "$out/bin/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -artifact_prefix="$out/findings/$name/" -print_final_stats=1 \
    "$out/corpus/$name" "fuzz/corpus/$name" >"$out/logs/$name.log" 2>&1 || rc=$?
  echo "$name: exit $rc, $(grep -c '^#[0-9]*.*NEW' "$out/logs/$name.log" || true) new inputs," \
       "$(find "$out/findings/$name" -type f | wc -l) findings"
}
status=0
for name in "${drivers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || status=1; done
  run "$name" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
exit $status
