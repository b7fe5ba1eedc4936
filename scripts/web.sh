#!/usr/bin/env bash
# Builds the page into build/web (the engine compiled to WebAssembly with Emscripten, the
# window's pictures exported by webpictures, the page's own files) and serves that folder
# on localhost. Any static server will do; this one is Python's.
#   scripts/web.sh [--build-only] [PORT]      (port 8018 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
buildonly=0
if [ "${1:-}" = "--build-only" ]; then
  buildonly=1
  shift
fi
port="${1:-8018}"
source scripts/setup.sh
jobs="$(nproc)"

# The pictures come from the window's own painting code, and the product's texts and
# places from the header that the window reads, both in the native build.
cmake --preset dev >/dev/null
cmake --build build -j"$jobs" --target webpictures webproduct
build/bin/webpictures build/web
build/bin/webproduct build/web

# The engine, in a build of its own.
emcmake cmake -S web -B build/wasm -DBETA_WEB_DIST="$PWD/build/web" >/dev/null
cmake --build build/wasm -j"$jobs"

if [ "$buildonly" -eq 1 ]; then
  exit 0
fi
echo "Serving build/web at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
