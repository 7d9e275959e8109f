#!/usr/bin/env bash
# Sets up, then builds and runs the whole test suite on the default, web and asan presets (the
# web build takes the default build's generated assets and compares with its viewer), then the
# fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
for preset in default web asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# The fuzz targets, each briefly over its seeds and the committed crashes.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz.sh 10
