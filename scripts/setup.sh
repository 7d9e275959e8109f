#!/usr/bin/env bash
# Installs what the build, the tests and the viewer need. Idempotent; silent when all is present.
set -euo pipefail
pkgs=(
  build-essential g++ cmake ninja-build pkg-config git python3 python3-jsonschema
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libsdl2-dev libimgui-dev libstb-dev libtinygltf-dev
  libegl-dev libgles-dev libgl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0
  libdraco-dev libmeshoptimizer-dev libpng-dev libjpeg62-turbo-dev libwebp-dev zlib1g-dev libbrotli-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core
  xvfb xdotool xauth clang-format fonts-wqy-microhei unicode-data
  clang-14 libclang-rt-14-dev # the fuzz preset; libFuzzer is only a recommendation of clang
  emscripten chromium python3-fonttools # the web preset and its browser tests
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The web build's own sources and its browser test driver.
"$(dirname "$0")/web-deps.sh"
