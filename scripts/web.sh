#!/usr/bin/env bash
# Builds the page and serves it on localhost, printing the URL:
#   scripts/web.sh [--port N] [FILE.json]      (port 8080 by default, or VITRINE_PORT)
# With a product or scene file, its folder is served beside the page at /files/ and the URL
# printed shows it with ?watch: the page follows its edits as `vitrine --watch` does.
# Only what the page needs is built (the native generators of its assets, then the page; no test
# binaries), in the folders a full build uses, so a rerun on a built tree starts serving at once.
set -euo pipefail
start=$PWD
cd "$(dirname "$0")/.."
port=${VITRINE_PORT:-8080}
file=
while (($#)); do
  case "$1" in
    --port) port=${2-}; shift $(($# > 1 ? 2 : 1)) ;;
    --port=*) port=${1#--port=}; shift ;;
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "web: unknown option '$1' (scripts/web.sh [--port N] [FILE.json])" >&2; exit 2 ;;
    *)
      [ -z "$file" ] || { echo "web: one file at a time (got '$file' and '$1')" >&2; exit 2; }
      file=$1; shift ;;
  esac
done
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "web: --port needs a port number from 1 to 65535, got '$port'" >&2
  exit 2
fi
port=$((10#$port))
mount=()
query=
if [ -n "$file" ]; then
  [[ $file == /* ]] || file=$start/$file
  if ! [ -f "$file" ] || [[ $file != *.json ]]; then
    echo "web: '$file' is not a product or scene file (.json)" >&2
    exit 2
  fi
  mount=(--mount "files=$(cd "$(dirname "$file")" && pwd)")
  name=$(basename "$file")
  query="?scene=files/$(/usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$name")&watch"
fi
scripts/setup.sh
jobs=$(nproc)
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target vitrine_assets
[ -f build/web/CMakeCache.txt ] || cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target vitrine_web vitrine_web_page
echo "web: serving ${file:-the showroom} at http://localhost:$port/$query (Ctrl+C stops)"
exec /usr/bin/python3 scripts/serve.py build/web/page --port "$port" "${mount[@]}"
