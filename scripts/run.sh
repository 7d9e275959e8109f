#!/usr/bin/env bash
# Sets up, builds, and runs the sample scene.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/default/app/vitrine scenes/sample.json --no-render --frames 120 "$@"
