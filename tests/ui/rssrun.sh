#!/bin/sh
# The resident memory of the real window through a large term and New term, by xdotool
# under Xvfb: (λx.(x)x) applied to the numeral 900,000, two clicks of the arrow (the
# second ends with "TERM TOO LARGE"), then the red X. Prints VmRSS after each stage.
#   tests/ui/rssrun.sh [program] [display number]
set -u
program=${1:-build/bin/beta-reduction}
display=${2:-45}
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

"$program" &
pid=$!
window=$(xdotool search --sync --onlyvisible --name "beta reduction" | head -n 1)
# Client-area coordinates: the window has no frame under a bare X server.
menu=$(( $(xwininfo -id "$window" | awk '/Height:/ {print $2}') - 348 ))
at() { xdotool mousemove --window "$window" "$1" $(( $2 + menu )) click 1; }
rss() { echo "$1: $(awk '/VmRSS/ {print $2, $3}' "/proc/$pid/status")"; }
# Waits until the program has used no processor time for a second.
idle() {
    prev=-1
    while true; do
        sleep 1
        now=$(awk '{print $14 + $15}' "/proc/$pid/stat")
        [ "$now" = "$prev" ] && break
        prev=$now
    done
}
sleep 1
rss "at start"
at 100 84                         # the input editor
xdotool type --delay 20 '('
at 36 148                         # "λ", which a bare X server's keyboard cannot type
xdotool type --delay 20 'x.(x)x)'
at 340 187                        # the count field
xdotool key ctrl+a
xdotool type --delay 20 '900000'
at 284 188                        # "Church numeral"
idle
rss "numeral inserted"
at 503 84                         # the arrow: the numeral copied
idle
rss "first click"
at 503 84                         # the arrow: TERM TOO LARGE
idle
rss "second click"
at 503 40                         # the red X
idle
rss "New term"
kill "$pid"
wait "$pid" 2>/dev/null
