#!/usr/bin/env bash
# The input editor of the real window with a long line, driven by xdotool on an X server
# (start one first: Xvfb :N -screen 0 1280x1024x24 & and a window manager on it):
#   tests/ui/inputrun.sh BINARY DISPLAY OUTPREFIX
# Types 1000000 into the count field, presses "Church numeral" (a 3 MB input line), then End
# and ten letters, then idles 10 s; prints the processor time (user + system, from
# /proc/PID/stat) each step took until the program was idle again, and takes screenshots
# OUTPREFIX-typed.png and OUTPREFIX-home.png (after Home and three letters).
set -u
bin=$1; export DISPLAY=$2; out=$3
export QT_QPA_PLATFORM=xcb
"$bin" & pid=$!
win=
for _ in $(seq 50); do
  win=$(xdotool search --pid "$pid" --onlyvisible --name "beta reduction" 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.2
done
sleep 1
xdotool windowactivate --sync "$win" 2>/dev/null; sleep 0.5
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
ticks=$(getconf CLK_TCK)
waitidle() {
  local prev=-1 now
  while true; do sleep 0.5; now=$(cpu); [ "$now" = "$prev" ] && break; prev=$now; done
}
report() { echo "$1: $(( ($(cpu) - $2) * 1000 / ticks )) ms of processor time"; }
# The input editor has the focus; the count field is seven Tabs on (I K S Y Θ, the numeral button).
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab ctrl+a
xdotool type --delay 50 1000000
xdotool key shift+Tab; sleep 0.5
c=$(cpu); xdotool key space; waitidle
report "numeral 10^6 inserted (until idle)" "$c"
sleep 1
c=$(cpu); xdotool key --delay 100 End a b c d e f g h i j; waitidle
report "End and ten letters at the end of the line (until idle)" "$c"
sleep 1
c=$(cpu); sleep 10
report "idle 10 s" "$c"
ps -o pid,cputime,rss,args -p "$pid" | tail -1
import -window root "$out-typed.png"
xdotool key Home x y z; sleep 2
import -window root "$out-home.png"
kill "$pid"; wait "$pid" 2>/dev/null
