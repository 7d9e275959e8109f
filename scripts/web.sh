#!/usr/bin/env bash
# Builds the page and serves it on localhost, printing the URL:
#   scripts/web.sh [--port N]      (default 8080, or VITRINE_PORT)
# Only what the page needs is built (the native generators of its assets, then the page; no test
# binaries), in the folders a full build uses, so a rerun on a built tree starts serving at once.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${VITRINE_PORT:-8080}
while (($#)); do
  case "$1" in
    --port) port=${2-}; shift $(($# > 1 ? 2 : 1)) ;;
    --port=*) port=${1#--port=}; shift ;;
    -h | --help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown option '$1' (scripts/web.sh [--port N])" >&2; exit 2 ;;
  esac
done
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "web: --port needs a port number from 1 to 65535, got '$port'" >&2
  exit 2
fi
port=$((10#$port))
scripts/setup.sh
jobs=$(nproc)
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target vitrine_assets
[ -f build/web/CMakeCache.txt ] || cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target vitrine_web vitrine_web_page
echo "web: serving the showroom at http://localhost:$port/ (Ctrl+C stops)"
cd build/web/page
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1
