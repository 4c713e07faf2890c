#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, each on its own corpus
# (kept between runs under BUILD/corpus) seeded from content/ and tests/fuzz/seeds.
# Prints the executions of each and exits 1 when any target found a fault
# (the input is kept under BUILD/artifacts).
#   tools/fuzz.sh BUILD SECONDS
set -uo pipefail
build=$1 seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TESSEL_JOBS:-$(nproc)}
mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"

seeds_of() {
  case "$1" in
    fuzz_content) echo "$root/content" ;;
    fuzz_preferences) echo "$root/tests/fuzz/seeds/preferences $root/content/economy $root/content/balance" ;;
    *) echo "$root/tests/fuzz/seeds/${1#fuzz_}" ;;
  esac
}

run_one() {
  local name=$1 corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  # libFuzzer reads seed folders flat: content/ is gathered into one first.
  local seeds=()
  for dir in $(seeds_of "$name"); do
    local flat="$build/seeds/$name/$(basename "$dir")"
    mkdir -p "$flat"
    find "$dir" -type f \( -name '*.json' -o -path '*/tests/fuzz/seeds/*' \) -exec cp -t "$flat" {} +
    seeds+=("$flat")
  done
  "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$corpus" "${seeds[@]}" \
    >"$build/logs/$name.log" 2>&1
}

names=()
for bin in "$build"/tests/fuzz/fuzz_*; do [ -x "$bin" ] && names+=("$(basename "$bin")"); done
[ ${#names[@]} -gt 0 ] || { echo "fuzz: no targets in $build/tests/fuzz" >&2; exit 2; }

pids=() failed=0
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_one "$name" &
  pids+=("$!")
done
for i in "${!names[@]}"; do
  if ! wait "${pids[$i]}"; then failed=1; fi
done

printf '%-20s %14s %10s  %s\n' target executions corpus result
for name in "${names[@]}"; do
  log="$build/logs/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  size=$(ls "$build/corpus/$name" | wc -l)
  result=ok
  grep -q -E 'ERROR: libFuzzer|fuzz check failed|ERROR: AddressSanitizer|runtime error' "$log" && result="FAULT (see $log)"
  printf '%-20s %14s %10s  %s\n' "$name" "${runs:-?}" "$size" "$result"
  [ "$result" = ok ] || failed=1
done
exit $failed
