#!/bin/sh
# Steps (λx.(x)x) applied to the numeral 900,000 in the real window under an address-space
# limit, by xdotool under Xvfb, and tells whether the window survived each click; a
# screenshot after each click goes to the output directory.
#   tests/ui/memoryrun.sh [build directory] [limit in KB] [display number] [output directory]
set -u
build=${1:-build}
limit=${2:-1200000}
display=${3:-43}
out=${4:-/tmp/memoryrun}
mkdir -p "$out"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

(ulimit -v "$limit"; exec "$build/bin/beta-reduction") &
program=$!
sleep 2
window=$(xdotool search --sync --onlyvisible --name "beta reduction" | head -n 1)
# Client-area coordinates: the window has no frame under a bare X server.
menu=$(( $(xwininfo -id "$window" | awk '/Height:/ {print $2}') - 348 ))
at() { xdotool mousemove --window "$window" "$1" $(( $2 + menu )) click 1; }

at 100 84                         # the input editor
xdotool type --delay 20 '('
at 36 148                         # "λ", which a bare X server's keyboard cannot type
xdotool type --delay 20 'x.(x)x)'
at 340 187                        # the count field, its text selected
xdotool key ctrl+a
xdotool type --delay 20 '900000'
at 284 188                        # "Church numeral"
sleep 5
for n in 1 2 3; do
    at 503 84                     # the arrow
    sleep 20
    if ! kill -0 "$program" 2>/dev/null; then
        wait "$program"
        echo "click $n: the program ended, status $?"
        exit 1
    fi
    import -window root "$out/click$n.png"
    echo "click $n: the program runs; $out/click$n.png"
done
at 503 40                         # the red X: a window that answers shows the entry view
sleep 3
import -window root "$out/newterm.png"
echo "red X: $out/newterm.png"
xdotool windowclose "$window" 2>/dev/null || kill "$program"
wait "$program"
echo "closed, status $?"
