#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build build -j"$(nproc)" --target beta-reduction beta-reduction-cli
exec build/bin/beta-reduction "$@"
