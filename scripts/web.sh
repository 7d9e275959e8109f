#!/usr/bin/env bash
# Sets up, builds the page (after the native build, whose generators make its assets) and serves
# it on localhost, printing the URL. VITRINE_PORT picks the port (default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
port=${VITRINE_PORT:-8080}
echo "web: serving the showroom at http://localhost:$port/ (Ctrl+C stops)"
cd build/web/page
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1
