#!/usr/bin/env bash
# Sets up, builds, and opens the showroom: in a window when there is a display, otherwise as a
# headless screenshot (showroom.png). Extra arguments go to vitrine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/default/app/vitrine "$@"
fi
echo "run: no display; rendering the showroom headless to showroom.png"
exec build/default/app/vitrine --headless --frames 120 --screenshot showroom.png "$@"
