#!/bin/sh
# Quits the real window while a long click steps, by xdotool under Xvfb, and prints how
# long the program took to end after the click on Quit. The term is (λx.(x)x) applied to
# the numeral 900,000, whose first click (2.7 million characters read, the numeral copied)
# steps on the click's thread for seconds; Quit comes a fifth of a second into it.
#   tests/ui/quitrun.sh [program] [display number] [runs]
set -u
program=${1:-build/bin/beta-reduction}
display=${2:-44}
runs=${3:-5}
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

now() { date +%s%N; }
for run in $(seq "$runs"); do
    "$program" &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --name "beta reduction" | head -n 1)
    # Client-area coordinates: the window has no frame under a bare X server.
    menu=$(( $(xwininfo -id "$window" | awk '/Height:/ {print $2}') - 348 ))
    at() { xdotool mousemove --window "$window" "$1" $(( $2 + menu )) click 1; }
    at 100 84                     # the input editor
    xdotool type --delay 20 '('
    at 36 148                     # "λ", which a bare X server's keyboard cannot type
    xdotool type --delay 20 'x.(x)x)'
    at 340 187                    # the count field
    xdotool key ctrl+a
    xdotool type --delay 20 '900000'
    at 284 188                    # "Church numeral"
    sleep 3
    at 503 84                     # the arrow: the click steps on its thread
    sleep 0.2
    start=$(now)
    xdotool mousemove --window "$window" 250 10 click 1   # "Quit" on the menu bar
    wait "$pid"
    status=$?
    end=$(now)
    echo "run $run: ended $(( (end - start) / 1000000 )) ms after Quit, status $status"
done
