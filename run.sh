#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the window.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)" >&2
  exit 1
fi
source scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build build -j"$(nproc)" --target beta-reduction beta-reduction-cli
exec build/bin/beta-reduction "$@"
