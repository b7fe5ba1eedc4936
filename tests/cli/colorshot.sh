#!/usr/bin/env bash
# Takes docs/terminal.png: beta-reduction-cli --color in an xterm under Xvfb.
# Usage: tests/cli/colorshot.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build}" && pwd)"
display="${BETA_SHOTS_DISPLAY:-:98}"

Xvfb "$display" -screen 0 1024x400x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb"' EXIT
sleep 1

term='((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x'
script="PATH='$build/bin':\$PATH; PS1='$ '; clear
echo \"\$ beta-reduction-cli '$term'\"; beta-reduction-cli '$term'
echo \"\$ beta-reduction-cli --color=always '(λx.λy.(x)y)y' | cat\"; beta-reduction-cli --color=always '(λx.λy.(x)y)y' | cat
sleep 30"
DISPLAY="$display" LANG=C.UTF-8 xterm -geometry 72x16+0+0 -fa 'DejaVu Sans Mono' -fs 12 \
  -bg white -fg black -title 'beta-reduction-cli' -e bash -c "$script" &
app=$!
sleep 4
geometry="$(DISPLAY="$display" xwininfo -name beta-reduction-cli |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')"
DISPLAY="$display" import -window root -crop "$geometry" +repage docs/terminal.png
kill "$app"
wait "$app" 2>/dev/null || true
echo docs/terminal.png
