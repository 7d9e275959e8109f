#!/usr/bin/env bash
# What the web build compiles itself and what drives its browser tests, in build/_deps:
# Debian's sources of Dear ImGui, Draco, meshoptimizer, the image decoders, FreeType and HarfBuzz (the same versions as the native
# packages), and playwright-core from npm (it drives Debian's chromium; no browser download).
# Idempotent; the system's apt configuration stays untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
deps=build/_deps
mkdir -p "$deps"

if ! command -v npm >/dev/null; then
  echo "setup: installing npm"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >/dev/null
fi

need=()
for s in imgui draco meshoptimizer zlib libpng1.6 libjpeg-turbo libwebp freetype harfbuzz; do
  [ -d "$deps/$s" ] || need+=("$s")
done
if ((${#need[@]})); then
  echo "setup: fetching the sources of ${need[*]}"
  apt="$PWD/$deps/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/src"
  # The system's own package sources, as source entries.
  : >"$apt/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb /deb-src /p' "$f" >>"$apt/sources.list"
  done
  : >"$apt/deb-src.sources"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types: .*/Types: deb-src/' "$f" >>"$apt/deb-src.sources" && echo >>"$apt/deb-src.sources"
  done
  mkdir -p "$apt/parts" && cp "$apt/deb-src.sources" "$apt/parts/deb-src.sources"
  cat >"$apt/apt.conf" <<CONF
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/parts";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
CONF
  export APT_CONFIG="$apt/apt.conf"
  apt-get update -qq
  for s in "${need[@]}"; do
    (cd "$apt/src" && apt-get source -qq "$s" >/dev/null 2>&1)
    src=$(find "$apt/src" -maxdepth 1 -type d -name "$s-*" | head -1)
    [ -n "$src" ] || { echo "setup: no Debian source of $s" >&2; exit 1; }
    mv "$src" "$deps/$s"
  done
  rm -rf "$apt"
fi

node="$deps/node"
if ! cmp -s web/package-lock.json "$node/package-lock.json" 2>/dev/null || [ ! -d "$node/node_modules" ]; then
  echo "setup: installing the browser test driver"
  mkdir -p "$node"
  cp web/package.json web/package-lock.json "$node/"
  (cd "$node" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
