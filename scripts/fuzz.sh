#!/usr/bin/env bash
# Runs each fuzz target over its seeds and the committed crashes, then fuzzes it for a while.
# usage: scripts/fuzz.sh [SECONDS per target, default 10] [TARGET...]   (build the fuzz preset first)
# New crashes are written to build/fuzz/crashes/<target>/; add them to tests/fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(scene gltf gltf_frames strings input_script images hdr text_layout product)
declare -A seeds=([scene]=scenes [gltf]=tests/fuzz/seeds/gltf [gltf_frames]=tests/fuzz/seeds/gltf_frames [strings]=scenes/strings
                  [input_script]=tests/fuzz/seeds/input_script [images]=tests/fuzz/seeds/images
                  [hdr]=tests/fuzz/seeds/hdr [text_layout]=tests/fuzz/seeds/text_layout [product]=scenes/products)
# The frames target plays the files that the loader's target found.
declare -A crashdirs=([gltf_frames]=tests/fuzz/crashes/gltf)
status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t crashes=build/fuzz/crashes/$t log=build/fuzz/fuzz_$t.log
  mkdir -p "$work" "$crashes"
  # The first folder receives what the run finds; the committed ones are only read.
  if build/fuzz/tests/fuzz/fuzz_"$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$crashes/" "$work" "${crashdirs[$t]:-tests/fuzz/crashes/$t}" "${seeds[$t]}" >"$log" 2>&1; then
    echo "fuzz $t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, nothing found"
  else
    echo "fuzz $t: FAILED, see $log and $crashes/"
    grep -E 'ERROR|SUMMARY|runtime error' "$log" | head -5
    status=1
  fi
done
exit $status
