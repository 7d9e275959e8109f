#!/usr/bin/env bash
# Publishes a product file for the web: the built page, the product file and the files it
# references, with gzip and brotli copies, into OUT. Prints the embed snippet.
#   scripts/publish.sh PRODUCT.json OUT [--force] [--base URL]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
viewer="$root/build/default/app/vitrine"
page="$root/build/web/page"
if [ ! -x "$viewer" ]; then
  echo "publish: no $viewer; build the default preset first" >&2
  exit 2
fi
if [ ! -f "$page/vitrine.wasm" ]; then
  echo "publish: no built page in $page; build the web preset first" >&2
  exit 2
fi
exec "$viewer" publish --page "$page" "$@"
