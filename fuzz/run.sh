#!/bin/sh
# Runs every fuzzer of a fuzz build at once for the given seconds, each from
# its committed seeds (fuzz/corpus/TARGET) and what earlier runs found
# (BUILD/corpus/TARGET), and prints per target the inputs run, the coverage
# reached and the crashes found. Crash inputs are kept in BUILD/crashes.
# Ends non-zero when any target crashed.
#   fuzz/run.sh BUILD SECONDS
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)  # the fuzzers change directory
seconds=$2
mkdir -p "$build/logs" "$build/crashes"

targets=""
for source in "$top"/fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  targets="$targets $name"
  mkdir -p "$build/corpus/$name"
  rm -f "$build/crashes/$name-"*
  "$build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" \
    "$build/corpus/$name" "$top/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
done
wait || true

failed=0
printf '%-18s %12s %10s %8s\n' target executions coverage crashes
for name in $targets; do
  log=$build/logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -a -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  crashes=$(find "$build/crashes" -name "$name-*" | wc -l)
  [ "$crashes" -eq 0 ] || failed=1
  printf '%-18s %12s %10s %8s\n' "$name" "${runs:-?}" "${coverage:-?}" "$crashes"
done
if [ "$failed" -ne 0 ]; then
  echo "Crash inputs are in $build/crashes; the logs in $build/logs." >&2
  exit 1
fi
