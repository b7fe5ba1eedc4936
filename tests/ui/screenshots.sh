#!/usr/bin/env bash
# Takes docs/window.png, docs/transcript.png, docs/normalform.png and docs/copies.png under
# Xvfb.
# Usage: tests/ui/screenshots.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
shots="$build/bin/windowshots"
display="${BETA_SHOTS_DISPLAY:-:97}"

Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb"' EXIT
sleep 1

for scene in entry transcript normalform copies; do
  DISPLAY="$display" "$shots" "$scene" >/dev/null 2>&1 &
  app=$!
  sleep 2
  # The window's own area (menu bar and client area; no window manager draws a frame).
  geometry="$(DISPLAY="$display" xwininfo -name "   beta reduction (left)" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')"
  DISPLAY="$display" import -window root -crop "$geometry" +repage "/tmp/beta-$scene.png"
  kill "$app"
  wait "$app" 2>/dev/null || true
  case "$scene" in
    entry) cp "/tmp/beta-$scene.png" docs/window.png ;;
    *) cp "/tmp/beta-$scene.png" "docs/$scene.png" ;;
  esac
done
echo "docs/window.png docs/transcript.png docs/normalform.png docs/copies.png"
